// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Startup.h"

#include "app/App.h"
#include "core/AppInfo.h"
#include "core/CorePreferences.h"
#include "core/GlobalMethods.h"
#include "delivery/DeliveryPreviewFiles.h"
#include "files/TextFiles.h"
#include "platform/filesystem/FilePaths.h"
#include "platform/gui/MenuDispatcher.h"
#include "platform/system/DebugLog.h"
#include "reporting/BugReporter.h"
#include "ui/services/CoreBasicUIServices.h"
#include "ui/window_services/CoreBasicUIMessageBox.h"
#include "update/CoreBasicUIUpdates.h"
#include "update/CoreWhiteLabel.h"
#include "update/TimerCheckWebGlobal.h"
#include "update/UpdateInterfaceHost.h"
#include "update/core/LegacyUpdateEngine.h"
#include "update/core/PackageDownloader.h"
#include "update/core/SparkleTVX.h"
#include "update/core/UpdateCheckFrontEnd.h"
#include "update/core/WebNotices.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTimer>
#include <QWindow>

namespace Startup {

// The object is parented to the application, so it lives until run() deletes it or the application
// ends. The kLongestWait timer (3000 ms) is armed at once, so the work is never held back longer
// than that.
AfterFirstWindow::AfterFirstWindow(std::function<void()> work)
    : QObject(QCoreApplication::instance())
    , m_work(std::move(work))
{
    // A filter on the application object sees the events of every object, so the Expose of
    // whichever window comes first reaches eventFilter without any window being named here.
    QCoreApplication::instance()->installEventFilter(this);
    // A window that is never exposed (one started minimised, a platform that
    // does not tell) holds the work up for a moment only.
    QTimer::singleShot(kLongestWait, this, &AfterFirstWindow::run);
}

// This is a zero-delay timer for the next turn of the loop. The exposure timer and the 3000 ms
// timer may still fire later, but the m_done guard in run() turns them into no-ops.
void AfterFirstWindow::runSoon()
{
    QTimer::singleShot(0, this, &AfterFirstWindow::run);
}

// Only the first exposure counts, because m_exposed stops further ones. The base class result is
// returned, so the event is never swallowed and the window still paints.
bool AfterFirstWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The window paints in its own handling of the event. The work (the
    // network and TLS back ends, a name look-up) waits a moment more, so the
    // window answers its first input without it.
    if (!m_exposed && event->type() == QEvent::Expose) {
        // Qt also sends Expose when a window is hidden or covered, with isExposed() false. Only a
        // window that really became visible counts.
        if (auto *window = qobject_cast<QWindow *>(watched); window && window->isExposed()) {
            m_exposed = true;
            // After the first exposure the work waits 1000 ms. This is a second timer next to the
            // 3000 ms one; whichever fires first runs the work.
            QTimer::singleShot(kAfterExposure, this, &AfterFirstWindow::run);
        }
    }
    return QObject::eventFilter(watched, event);
}

// m_done makes the work run at most once, however many of the three triggers fire. The filter is
// removed and deleteLater() is queued before the work runs. The deletion only happens when control
// returns to the event loop, so m_work stays valid while it runs, and deletion also cancels the
// timers still bound to this object.
void AfterFirstWindow::run()
{
    if (m_done)
        return;
    m_done = true;
    QCoreApplication::instance()->removeEventFilter(this);
    deleteLater();
    m_work();
}

// StaleFilePlaces reads this list, so the folders of documents requested at start-up are cleaned
// as well.
QList<FolderItem> HaltedDocuments;
StartupOptionsTVX xStartupOptions;
QPointer<TimerCheckWebGlobal> xTimerCheckGlobalWeb;

namespace {

// 100,000,000 bytes, which is the "100 MB" named in the message of checkFreeSpace.
constexpr qint64 kMinimumFreeBytes = 100000000;
// 14,400,000 ms is 4 hours (14,400,000 / 3,600,000), the repeat period of the background checks.
constexpr qint32 kBackgroundCheckPeriod = 14400000;

// A function-local static is built on first use, so setProbes and the probes work whatever the
// order of static initialisation.
Probes &installedProbes()
{
    static Probes probes;
    return probes;
}

// Each helper below asks the installed probe and falls back to the system's answer when that probe
// member is empty.
FolderItem supportFile(const QStringList &names)
{
    const Probes &probes = installedProbes();
    return probes.supportFile ? probes.supportFile(names)
                              : FolderItemExtension::GetLocalSupportFileTVX(false, names);
}

VolumeSpace freeSpace()
{
    const Probes &probes = installedProbes();
    if (probes.freeSpace)
        return probes.freeSpace();
    const QStorageInfo root = QStorageInfo::root();
    return {root.bytesAvailable(), root.displayName()};
}

FolderItem executable()
{
    const Probes &probes = installedProbes();
    return probes.executable ? probes.executable() : AppInfo::ExecutableFile();
}

std::optional<FWDate> buildDate()
{
    const Probes &probes = installedProbes();
    return probes.buildDate ? probes.buildDate() : App::BuildDate();
}

// Every start-up message is a modal box without a parent window.
void tell(const QString &text)
{
    CoreBasicUI::MsgBoxTVX(text, false, true, false, nullptr);
}

QString productName()
{
    return CoreWhiteLabel::ProductName();
}

QString damagedCopyAdvice()
{
    return QStringLiteral("This copy of ") + productName()
           + QStringLiteral(" is likely damaged. Please download and install a fresh copy from the ")
           + CoreWhiteLabel::CompanyName() + QStringLiteral(" web site.");
}

// It always returns false, so a check can end with "return failInventory(...)".
bool failInventory(const QString &header)
{
    tell(header + QStringLiteral("\n\n") + damagedCopyAdvice());
    return false;
}

// The header goes to the system log, the whole message to the user.
bool failInstallationCheck(const QString &header, const QString &explanation)
{
    DebugLog::write(header);
    tell(header + QStringLiteral("\n\n") + explanation);
    return false;
}

// The comparison is inclusive: exactly 100,000,000 bytes free passes, while 99,999,999 shows the
// message and stops start-up.
bool checkFreeSpace()
{
    const VolumeSpace space = freeSpace();
    if (space.bytesAvailable >= kMinimumFreeBytes)
        return true;
    DebugLog::write(QStringLiteral("Failed to launch: Insufficient boot volume free disk space!"));
    tell(QStringLiteral("A minium of 100 MB of free hard drive space is required on the startup disk \"")
         + space.displayName + QStringLiteral("\" to use ") + productName()
         + QStringLiteral(".\n\nPlease free up disk space and try again."));
    return false;
}

// An exception thrown by the executable probe is treated like a missing file, and the same message
// is shown.
bool checkExecutable()
{
    FolderItem file;
    try {
        file = executable();
    } catch (const std::exception &) {
        file = FolderItem();
    }
    if (file && file.exists())
        return true;
    return failInstallationCheck(
        QStringLiteral("This application was unable to find the executable file from where it was launched."),
        QStringLiteral("Please report this error to ") + CoreWhiteLabel::CompanyName()
            + QStringLiteral(" along with details about the installation of this application."));
}

bool checkBuildDate()
{
    if (buildDate())
        return true;
    return failInstallationCheck(QStringLiteral("Unable to determine build date for this application."),
                                 QStringLiteral("Please redownload this program."));
}

// A menu item that does not exist is ignored.
void hideMenuItem(const QString &name)
{
    if (QAction *item = fw::MenuDispatcher::instance().item(name))
        item->setVisible(false);
}

} // namespace

// The installed probes are moved out before the new ones are moved in, so the caller gets the old
// set back and can restore it later.
Probes setProbes(Probes probes)
{
    Probes previous = std::move(installedProbes());
    installedProbes() = std::move(probes);
    return previous;
}

// The options are stored first, because the inventory check here and StandardInitialize and
// Finalize later all read xStartupOptions.
bool LoadEssentials(const StartupOptionsTVX &options)
{
    xStartupOptions = options;
    StandardInitialize_LoadColors();
    GlobalMethods::createMasterRandom();
    // The shared application object of the original platform is the
    // application object itself here; nothing to fetch.
    BugReporter::Initialize();
    if (xStartupOptions.CheckInventory && !CheckResourceInventory())
        return false;
    return true;
}

void StandardInitialize_LoadColors()
{
    CoreBasicUI::loadHighlightColors();
}

// Each non-empty line is resolved as a child of the support folder. The first line that is missing
// or unreadable stops the loop, and the message names that line.
bool CheckResourceInventory()
{
    const QString header = QStringLiteral(" could not be launched as the internal resource ");
    const FolderItem inventory = supportFile({QStringLiteral("ResourceInventory.txt")});
    TaggedText contents;
    if (!inventory || !inventory.exists()
        || FolderItemExtension::ReadContentsSmartTVX(inventory, contents, TextEncoding(), true, true).failed())
        return failInventory(productName()
                             + QStringLiteral(
                                 " could not be launched as the internal resource inventory file could not be "
                                 "found or read."));
    const FolderItem folder = supportFile({});
    const QStringList lines = contents.toString().split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        // If there is no support folder, every line fails, so the first non-empty line is
        // reported.
        const FolderItem item = folder ? folder.child(line) : FolderItem();
        if (!item || !item.exists() || !QFileInfo(item.path()).isReadable())
            return failInventory(productName() + header + QLatin1Char('"') + line
                                 + QStringLiteral("\" was missing or could not be read."));
    }
    return true;
}

// The order matters. A damaged preference file is set aside and the folder is checked before the
// preferences load, and the debugging switch is read only once they have loaded. The free-space
// check fails before the update engines are made.
bool StandardInitialize()
{
    SetAsideDamagedPreferences();
    CheckPreferenceFolder();
    CorePreferences::Load();
    // The switch is read once the preferences are there to read it from.
    CacheDebugMode();
    if (GlobalMethods::DebuggingEnabledTVX())
        DebugLog::write(QStringLiteral("Debugging Enabled: ") + GlobalMethods::GetBundleName());
    if (!checkFreeSpace())
        return false;
    // The web-notice checker is made even when notice checking is not allowed; Finalize decides
    // whether it runs.
    auto notices = std::make_shared<WebNotices>();
    notices->setHost(&UpdateInterfaceHost::instance());
    CoreWhiteLabel::xWebNoticeChecker() = notices;
    if (!xStartupOptions.HasOnlineHelp) {
        hideMenuItem(QStringLiteral("HelpHelp"));
        hideMenuItem(QStringLiteral("OfficialHelpDivider"));
    }
    if (!checkExecutable())
        return false;
    if (!checkBuildDate())
        return false;
    // The update engines are set up only after every installation check has passed.
    StandardInitialize_ConfigureSU();
    BugReporter::CrashLogCheck();
    CoreWhiteLabel::StartupExtras();
    // After the preferences, which name the recent documents.
    RemoveStaleFiles();
    return true;
}

QList<StaleFiles::Place> StaleFilePlaces()
{
    const QRegularExpression temporaryName = StaleFiles::temporaryFileName();
    // The places are the temporary folder, then the preview and download places, then one place
    // per distinct parent folder of the documents. For example, /a/x.txt and /a/y.txt give the
    // single place /a. Null items give an empty folder and are skipped.
    QList<StaleFiles::Place> places{{QDir::tempPath(), temporaryName}, DeliveryPreviewFiles::stalePlace(),
                                     PackageDownloader::stalePlace()};
    QList<FolderItem> documents = HaltedDocuments;
    if (App *app = App::instance()) {
        for (const SmartFolderItemRef &recent : std::as_const(app->RecentFiles))
            documents.append(recent ? recent->GetFile() : FolderItem());
    }
    QStringList folders;
    for (const FolderItem &document : std::as_const(documents)) {
        const QString folder = document ? document.parent().path() : QString();
        if (!folder.isEmpty() && !folders.contains(folder))
            folders.append(folder);
    }
    for (const QString &folder : std::as_const(folders))
        places.append({folder, temporaryName});
    return places;
}

void RemoveStaleFiles()
{
    StaleFiles::remove(StaleFilePlaces());
}

void StandardInitialize_ConfigureSU()
{
    // Both checkers are cleared first, so each branch below starts from an empty state.
    CoreBasicUI::xSparkleChecker().reset();
    UpdateCheckFrontEnd::setCheckers(nullptr, nullptr, false);
    // When update checking is off, there is no checker and Check for Updates is removed from the
    // menu.
    if (!xStartupOptions.UpdateCheckingAllowed) {
        CoreBasicUI::xUpdateChecker().reset();
        fw::MenuDispatcher &menus = fw::MenuDispatcher::instance();
        if (QAction *item = menus.item(QStringLiteral("HelpCheckforUpdates")))
            menus.closeItem(item);
        return;
    }
    auto engine = std::make_shared<LegacyUpdateEngine>();
    engine->Yield = true;
    CoreBasicUI::xUpdateChecker() = engine;
    UpdateCheckFrontEnd::setCheckers(engine.get(), nullptr, false);
    // A missing appcast framework leaves the legacy engine as the only checker, with just a log
    // entry.
    if (!xStartupOptions.AllowSparkle)
        return;
    std::unique_ptr<AppcastUpdater> framework = AppcastUpdater::LoadFramework();
    if (!framework) {
        DebugLog::write(QStringLiteral("Failed to load Sparkle updater framework as it could not be found!"));
        return;
    }
    // The flag is set once the framework has loaded, before the updater is configured.
    SparkleLoaded.store(true);
    auto updater = std::make_shared<SparkleTVX>(std::move(framework));
    updater->configure();
    CoreBasicUI::xSparkleChecker() = updater;
    UpdateCheckFrontEnd::setCheckers(engine.get(), updater.get(), true);
}

void Finalize()
{
    // The update check needs both the preference and the option. The notice check needs the
    // option, and the preference must not disable it.
    const bool checkUpdates = CorePreferences::GetPrefsBoolValue(QStringLiteral("CheckUpdatesAtStartup"))
                              && xStartupOptions.UpdateCheckingAllowed;
    const bool checkNotices = xStartupOptions.WebNoticeCheckingAllowed
                              && !CorePreferences::GetPrefsBoolValue(QStringLiteral("WebNoticesCheckDisabled"));
    // The two checks go out, in this order, once the first window is on the
    // screen: their connections (the proxy, the name look-up, the TLS
    // handshake) would otherwise come before it. libcurl's global set-up
    // came already, when the checkers were made.
    AfterFirstWindow *checks = nullptr;
    if (checkUpdates || checkNotices) {
        // The lambda captures the two flags by value; the object deletes itself after running it.
        checks = new AfterFirstWindow([checkUpdates, checkNotices] {
            if (checkUpdates)
                CoreBasicUI::ShowCheckForUpdates(QString(), true);
            if (checkNotices)
                CoreWhiteLabel::CheckForWebNotices();
        });
    }
    // The appcast updater's own automatic checks follow the same flag as the start-up update
    // check.
    if (const std::shared_ptr<SparkleTVX> &updater = CoreBasicUI::xSparkleChecker())
        updater->updater().setAutomaticallyChecksForUpdates(checkUpdates);
    // The flag is set before EventLoadedPrefs. As main.cpp's comment says, documents opened from
    // now on no longer join the start-up queue.
    ApplicationStartupHandled.store(true);
    if (App *app = App::instance())
        app->EventLoadedPrefs();
    // Start-up opened no window (a requested document was refused): nothing
    // to wait for.
    if (checks && !App::windowOpenOrComing())
        checks->runSoon();
    // Deleting through the QPointer is harmless when it is null, so a repeated Finalize leaves
    // only one timer.
    delete xTimerCheckGlobalWeb;
    // The timer is parented to the App instance and repeats every 4 hours.
    xTimerCheckGlobalWeb = new TimerCheckWebGlobal(App::instance());
    xTimerCheckGlobalWeb->setPeriod(kBackgroundCheckPeriod);
    xTimerCheckGlobalWeb->setMode(Timer::ModeMultiple);
}

} // namespace Startup

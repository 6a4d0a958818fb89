// SPDX-License-Identifier: GPL-3.0-or-later
#include "apptest_helper.h"

#include "app/MainMenuBar.h"
#include "app/Startup.h"
#include "core/CorePreferences.h"
#include "core/GlobalMethods.h"
#include "delivery/DeliveryPreviewFiles.h"
#include "files/SmartFolderItemTVX.h"
#include "message_window/wndMessage.h"
#include "platform/gui/MenuDispatcher.h"
#include "platform/gui/WindowRegistry.h"
#include "platform/prefs/PlistStore.h"
#include "platform/system/FWErrors.h"
#include "reporting/BugReporter.h"
#include "reporting/ccBugReporter.h"
#include "reporting/wndBugReporter.h"
#include "support/HttpPeer.h"
#include "support/LogRecorder.h"
#include "ui/services/CoreBasicUIServices.h"
#include "ui/windows/WindowTVX.h"
#include "update/CoreWhiteLabel.h"
#include "update/TimerCheckWebGlobal.h"
#include "update/core/LegacyUpdateEngine.h"
#include "update/core/WebNotices.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

namespace {

// Paths on the local HttpPeer that the update check and the notice check request; requestsTo
// counts the hits on each.
const QString kVersionCheck = QStringLiteral("/postback/versioncheck.php");
const QString kNotices = QStringLiteral("/postback/checkannouncements.php");

// Second paragraph of both inventory alerts.
const QString kDamagedAdvice = QStringLiteral(
    "\n\nThis copy of Quillmarsh is likely damaged. Please download and install a fresh copy from the Tavrel "
    "Software, Inc. web site.");

// A file the way a killed run of two days ago left it.
QString leftOver(const QString &folder, const QString &name)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // Dating the file two days back makes it old enough to be removed as stale, while a freshly
    // written file such as young is kept. An empty return means the file could not be made.
    file.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime);
    return path;
}

void writeFile(const QString &path, const QByteArray &contents)
{
    // Creates the parent folders and then truncates. A failed QVERIFY here returns only from this
    // helper, so the test is marked failed but the caller carries on.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

// A window that records its closing and may refuse it.
class ClosingWindow : public WindowTVX
{
public:
    ClosingWindow(QStringList *log, QString name, bool refuse)
        : m_log(log)
        , m_name(std::move(name))
        , m_refuse(refuse)
    {
        // Not deleted on close, so the test keeps and deletes each window itself.
        setAttribute(Qt::WA_DeleteOnClose, false);
    }

protected:
    bool onCancelClose(bool quitting) override
    {
        // Logs the name, with ":quitting" when asked during a quit, and returns the refusal flag;
        // true keeps the window open and stops the quit.
        m_log->append(m_name + (quitting ? QStringLiteral(":quitting") : QString()));
        return m_refuse;
    }

private:
    QStringList *m_log;
    QString m_name;
    bool m_refuse;
};

} // namespace

// Runs the start-up sequence and its parts against probes and a local HTTP peer, so that free
// space, the executable, the build date and the network are all under the test's control.
class TestStartup : public QObject
{
    Q_OBJECT

    QTemporaryDir m_support;
    // The maker's services, so that no check of start-up leaves the machine.
    HttpPeer m_services;
    // The space probe's answer: 200,000,000 bytes is above the 100,000,000-byte minimum that the
    // install check accepts.
    Startup::VolumeSpace m_space{200000000, QStringLiteral("Root")};
    FolderItem m_executable;
    // The build-date probe's answer; resetting it to empty makes the build-date check fail.
    std::optional<FWDate> m_buildDate = FWDate::fromTotalSeconds(3517300751.0);

    void installProbes()
    {
        // Each probe reads a member, so a test changes that member instead of the machine. The
        // folder probe maps a list of names to a path under m_support, and an empty list to the
        // folder itself.
        Startup::setProbes({
            [this](const QStringList &names) {
                return names.isEmpty() ? FolderItem(m_support.path()) : FolderItem(m_support.filePath(names.join('/')));
            },
            [this] { return m_space; },
            [this] { return m_executable; },
            [this] { return m_buildDate; },
        });
    }

    int requestsTo(const QString &path) const
    {
        int count = 0;
        for (const HttpPeer::Request &request : m_services.requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    // Both checkers have their answers.
    static bool checksDone()
    {
        // True when each checker either does not exist or is no longer connected; tests poll it
        // before counting requests so that a check still in flight is not missed.
        const std::shared_ptr<LegacyUpdateEngine> &engine = CoreBasicUI::xUpdateChecker();
        const std::shared_ptr<WebNotices> &notices = CoreWhiteLabel::xWebNoticeChecker();
        return (!engine || !engine->IsConnected()) && (!notices || !notices->IsConnected());
    }

    static QList<wndMessage *> messageWindows()
    {
        QList<wndMessage *> windows;
        for (QWidget *window : fw::WindowRegistry::instance().windows()) {
            if (auto *message = qobject_cast<wndMessage *>(window))
                windows.append(message);
        }
        return windows;
    }

    void inventory(const QByteArray &lines) { writeFile(m_support.filePath(QStringLiteral("ResourceInventory.txt")), lines); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_support.isValid());
        // The peer starts first so its URLs can be written into the preferences by
        // theWholeSequenceRunsInOrder.
        QVERIFY2(m_services.start(), qPrintable(m_services.error()));
        m_executable = FolderItem(QCoreApplication::applicationFilePath());
        installProbes();
        MainMenuBar::instance();
        App::instance()->bindMenuHandlers();
    }

    void init()
    {
        // Restores the probe answers that a data row or an earlier test may have changed.
        m_space = {200000000, QStringLiteral("Root")};
        m_executable = FolderItem(QCoreApplication::applicationFilePath());
        m_buildDate = FWDate::fromTotalSeconds(3517300751.0);
    }

    void theInventoryNamesWhatMustBeInstalled_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("only empty lines") << QByteArray("\n\r\n\n") << QString();
        QTest::newRow("present, any line ends") << QByteArray("present.html\r\nfolder\rpresent.html\n") << QString();
        QTest::newRow("first missing one named")
            << QByteArray("present.html\nmissing-one.txt\nmissing-two.txt\n")
            << QStringLiteral("Quillmarsh could not be launched as the internal resource \"missing-one.txt\" was "
                              "missing or could not be read.")
                   + kDamagedAdvice;
        QTest::newRow("no inventory") << QByteArray("-") << QStringLiteral(
            "Quillmarsh could not be launched as the internal resource inventory file could not be found or read.")
                                                                + kDamagedAdvice;
    }

    void theInventoryNamesWhatMustBeInstalled()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QString, message);
        writeFile(m_support.filePath(QStringLiteral("present.html")), "x");
        QDir(m_support.path()).mkpath(QStringLiteral("folder"));
        if (lines == "-")
            QFile::remove(m_support.filePath(QStringLiteral("ResourceInventory.txt")));
        else
            inventory(lines);
        MessageBoxes boxes;
        StartupOptionsTVX options;
        // The result is true exactly when no alert is expected. The checks below hold in every
        // row, so the master random source and the 1,048,576-byte reserve for the bug reporter are
        // set up even when the inventory fails.
        QCOMPARE(Startup::LoadEssentials(options), message.isEmpty());
        QCOMPARE(boxes.texts, message.isEmpty() ? QStringList() : QStringList{message});
        QVERIFY(GlobalMethods::MasterRandom());
        QCOMPARE(BugReporter::ReservedBytes(), qsizetype(1048576));

        // Without the check no inventory is needed.
        options.CheckInventory = false;
        QVERIFY(Startup::LoadEssentials(options));
        // Leaves an empty inventory for the tests that follow.
        inventory(QByteArray());
    }

    void aDamagedPreferenceFileIsSetAside()
    {
        const QString path = PlistStore::ownDomainFilePath();
        writeFile(path, "<plist><dict><key>half");
        MessageBoxes boxes;
        // The half-written plist is renamed to its path plus ".damaged-" and 14 more characters,
        // and nothing is left at the original path.
        const QString kept = Startup::SetAsideDamagedPreferences();
        QVERIFY(kept.startsWith(path + QStringLiteral(".damaged-")));
        QCOMPARE(kept.size(), path.size() + QStringLiteral(".damaged-").size() + 14);
        QVERIFY(!QFile::exists(path));
        QFile setAside(kept);
        QVERIFY(setAside.open(QIODevice::ReadOnly));
        QCOMPARE(setAside.readAll(), QByteArray("<plist><dict><key>half"));
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("Quillmarsh could not read its settings file and started "
                                                         "with default settings.\n\nThe damaged file was kept as \"")
                                          + kept + QStringLiteral("\".")});
        // A sound file, or none, is left alone.
        QVERIFY(Startup::SetAsideDamagedPreferences().isEmpty());
        QCOMPARE(boxes.texts.size(), 1);
    }

    void aFolderThatCannotBeWrittenIsReportedOnce()
    {
        const QByteArray before = qgetenv("XDG_CONFIG_HOME");
        // A folder beneath a plain file cannot be made, whoever asks.
        const QString blocker = m_support.filePath(QStringLiteral("blocker"));
        writeFile(blocker, "x");
        // The settings folder would have to be made under a plain file, which cannot succeed.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker + QStringLiteral("/config")));
        MessageBoxes boxes;
        QVERIFY(!Startup::CheckPreferenceFolder());
        // A second failing check shows no second alert.
        QVERIFY(!Startup::CheckPreferenceFolder());
        qputenv("XDG_CONFIG_HOME", before);
        const QString folder = blocker + QStringLiteral("/config/com.tavrel.quillmarsh");
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("Quillmarsh cannot save its settings.\n\nThe folder \"")
                                          + folder
                                          + QStringLiteral("\" cannot be written. Changes made now will be lost "
                                                           "when Quillmarsh quits.")});
        // With the old variable restored, the same check passes.
        QVERIFY(Startup::CheckPreferenceFolder());
    }

    void theWholeSequenceRunsInOrder()
    {
        // Debugging was switched on in an earlier run.
        writeFile(PlistStore::ownDomainFilePath(),
                  "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>ShowDebugMenu</key><true/>"
                  "<key>UpdateCheckAddress</key><string>"
                      + m_services.url(kVersionCheck).toUtf8()
                      + "</string><key>WebNoticesAddress</key><string>" + m_services.url(kNotices).toUtf8()
                      + "</string></dict></plist>");
        // The debug switch in the file has no effect before the sequence loads the preferences.
        QVERIFY(!GlobalMethods::DebuggingEnabledTVX());
        const QString stale = leftOver(QDir::tempPath(), QStringLiteral("TVXTemp-0123456789abcdefghij"));
        QVERIFY(!stale.isEmpty());
        LogRecorder log;
        MessageBoxes boxes;
        Startup::ApplicationStartupHandled = false;
        // Queued while start-up is unhandled; Event_Open runs the whole sequence and then replays
        // it, which gives the single not-found alert below.
        App::instance()->OpenDocument(FolderItem(QStringLiteral("/nonexistent/queued.qmmsg")));
        App::instance()->Event_Open();
        QVERIFY(Startup::ApplicationStartupHandled.load());
        QVERIFY(CorePreferences::HasInitialized());
        // The switch is read after the preferences load, once for the run.
        QVERIFY(GlobalMethods::DebuggingEnabledTVX());
        QVERIFY(log.logLines().contains(QStringLiteral("Debugging Enabled: ") + GlobalMethods::GetBundleName()));
        // The queued request was replayed once start-up was handled.
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY(boxes.texts.first().startsWith(QLatin1String("Could not find the specified file")));
        // What a killed run left in the temporary folder has gone.
        QVERIFY(!QFile::exists(stale));

        const QList<QMenu *> menus = fw::MenuDispatcher::instance().menus();
        // The debug menu, switched on by the preference, is added after all the other menus.
        QCOMPARE(menus.last()->objectName(), QStringLiteral("DebugMenu"));
        QCOMPARE(menus.last()->title(), QStringLiteral("Debug"));
        QAction *analysis = fw::MenuDispatcher::instance().item(QStringLiteral("DebugLineBreakAnalysis"));
        QVERIFY(analysis);
        QCOMPARE(analysis->text(), QStringLiteral("Linebreak Analysis"));

        QVERIFY(CoreBasicUI::xUpdateChecker());
        QVERIFY(CoreBasicUI::xUpdateChecker()->Yield);
        QVERIFY(!CoreBasicUI::xSparkleChecker());
        QVERIFY(CoreWhiteLabel::xWebNoticeChecker());
        // The launch checks: one update check and one notice check, sent at
        // once since the refused document left no window to wait for.
        QTRY_COMPARE(requestsTo(kVersionCheck), 1);
        QTRY_COMPARE(requestsTo(kNotices), 1);
        QTRY_VERIFY(checksDone());
        // The stored last message shows that the local peer's answer to the update check could not
        // be parsed as update XML.
        QCOMPARE(CorePreferences::GetPrefsStrValue(QStringLiteral("SoftwareUpdateLastMsg")),
                 QStringLiteral("Software Update XML could not be parsed."));
        // No updater framework was looked for, so nothing was logged of it.
        for (const QString &line : log.logLines())
            QVERIFY(!line.contains(QLatin1String("Sparkle")));
    }

    // The launch checks wait until the first window is on the screen, and
    // then go out.
    void theLaunchChecksWaitForTheFirstWindow()
    {
        QTRY_VERIFY(checksDone());
        const int updates = requestsTo(kVersionCheck);
        const int notices = requestsTo(kNotices);
        const QList<wndMessage *> before = messageWindows();
        Startup::ApplicationStartupHandled = false;
        Startup::HaltedDocuments.clear();
        App::instance()->NewDocument();
        // Finalize with a held New request makes one window, and no check goes out while that
        // window is not yet exposed.
        Startup::Finalize();
        QList<wndMessage *> made = messageWindows();
        for (wndMessage *window : before)
            made.removeAll(window);
        QCOMPARE(made.size(), 1);
        const QPointer<wndMessage> window = made.first();
        // The QPointer lets the guard skip a window that was already deleted.
        const auto close = qScopeGuard([window] {
            if (window)
                window->close();
        });
        QVERIFY(!window->windowHandle() || !window->windowHandle()->isExposed());
        QVERIFY(!CoreBasicUI::xUpdateChecker()->IsConnected());
        QVERIFY(!CoreWhiteLabel::xWebNoticeChecker()->IsConnected());
        QTRY_VERIFY(window->windowHandle() && window->windowHandle()->isExposed());
        QTRY_COMPARE(requestsTo(kVersionCheck), updates + 1);
        QTRY_COMPARE(requestsTo(kNotices), notices + 1);
        QTRY_VERIFY(checksDone());
    }

    // A save writes beside its document, so the folders of the recent
    // documents and of those asked for are cleared too, of the program's
    // temporary names only.
    void theFoldersOfRecentAndRequestedDocumentsAreCleared()
    {
        QTemporaryDir recentFolder;
        QTemporaryDir requestedFolder;
        const QString recent = recentFolder.filePath(QStringLiteral("recent.qmmsg"));
        writeFile(recent, "<QMMessageDocument/>");
        const QString besideRecent = leftOver(recentFolder.path(), QStringLiteral("TVXTemp-abcdefghij0123456789"));
        const QString besideRequested =
            leftOver(requestedFolder.path(), QStringLiteral("TVXTemp-klmnopqrst0123456789"));
        // It has the prefix but not the shape of the program's temporary names, so it stays even
        // though it is old.
        const QString notOurs = leftOver(recentFolder.path(), QStringLiteral("TVXTemp-draft.qmmsg"));
        // Written just now, so it is too young to remove.
        const QString young = recentFolder.filePath(QStringLiteral("TVXTemp-uvwxyzabcd0123456789"));
        writeFile(young, "saving");

        // The recent list and the held requests decide which extra folders StaleFilePlaces
        // returns; the guard empties both afterwards.
        App::instance()->RecentFiles = {SmartFolderItemTVX::Create(FolderItem(recent))};
        Startup::HaltedDocuments = {FolderItem(requestedFolder.filePath(QStringLiteral("asked.qmmsg")))};
        const auto restore = qScopeGuard([] {
            App::instance()->RecentFiles.clear();
            Startup::HaltedDocuments.clear();
        });
        QStringList folders;
        for (const StaleFiles::Place &place : Startup::StaleFilePlaces())
            folders.append(place.folder);
        QVERIFY(folders.contains(QDir::tempPath()));
        QVERIFY(folders.contains(DeliveryPreviewFiles::stalePlace().folder));
        const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        QVERIFY(QDir().mkpath(downloads));
        const QString partialDownload = leftOver(downloads, QStringLiteral(".quillmarsh-download-Ab12Cd"));
        // In the downloads folder only the program's download form is removed; the .deb name with
        // the same prefix stays.
        const QString otherDownload = leftOver(downloads, QStringLiteral(".quillmarsh-download-notours.deb"));
        Startup::RemoveStaleFiles();
        QVERIFY(!QFile::exists(partialDownload));
        QVERIFY(QFile::exists(otherDownload));
        QVERIFY(!QFile::exists(besideRecent));
        QVERIFY(!QFile::exists(besideRequested));
        QVERIFY(QFile::exists(notOurs));
        QVERIFY(QFile::exists(young));
        QVERIFY(QFile::exists(recent));
    }

    void theBackgroundChecksRepeatEveryFourHours()
    {
        TimerCheckWebGlobal *timer = Startup::xTimerCheckGlobalWeb;
        QVERIFY(timer);
        // 14,400,000 ms is four hours, and the timer repeats.
        QCOMPARE(timer->period(), 14400000);
        QCOMPARE(timer->mode(), qint32(Timer::ModeMultiple));
        QTRY_VERIFY(checksDone());
        const int updates = requestsTo(kVersionCheck);
        const int notices = requestsTo(kNotices);
        timer->Action();
        QTRY_VERIFY(checksDone());
        QCOMPARE(requestsTo(kVersionCheck), updates + 1);
        QCOMPARE(requestsTo(kNotices), notices + 1);
        // With both checks switched off in the preferences, Action sends nothing.
        CorePreferences::SetPrefsValue(QStringLiteral("CheckUpdatesAtStartup"), false);
        CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesCheckDisabled"), true);
        timer->Action();
        CorePreferences::SetPrefsValue(QStringLiteral("CheckUpdatesAtStartup"), true);
        CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesCheckDisabled"), false);
        // Action sends nothing while start-up is unhandled either.
        Startup::ApplicationStartupHandled = false;
        timer->Action();
        Startup::ApplicationStartupHandled = true;
        // checksDone holds at once, since neither of the last two calls opened a connection.
        QVERIFY(checksDone());
        QCOMPARE(requestsTo(kVersionCheck), updates + 1);
        QCOMPARE(requestsTo(kNotices), notices + 1);
    }

    void aFailedInstallationCheckStopsTheSequence_data()
    {
        QTest::addColumn<qint64>("freeBytes");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<bool>("buildDate");
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<QString>("message");
        // Exactly 100,000,000 free bytes passes and 99,999,999 fails. Each failing row has its own
        // log line and alert, and the passing row has neither.
        QTest::newRow("exactly enough space") << qint64(100000000) << true << true << QString() << QString();
        QTest::newRow("one byte short")
            << qint64(99999999) << true << true
            << QStringLiteral("Failed to launch: Insufficient boot volume free disk space!")
            << QStringLiteral("A minium of 100 MB of free hard drive space is required on the startup disk \"Root\" "
                              "to use Quillmarsh.\n\nPlease free up disk space and try again.");
        QTest::newRow("no executable")
            << qint64(100000000) << false << true
            << QStringLiteral("This application was unable to find the executable file from where it was launched.")
            << QStringLiteral("This application was unable to find the executable file from where it was launched."
                              "\n\nPlease report this error to Tavrel Software, Inc. along with details about the "
                              "installation of this application.");
        QTest::newRow("no build date") << qint64(100000000) << true << false
                                       << QStringLiteral("Unable to determine build date for this application.")
                                       << QStringLiteral("Unable to determine build date for this application.\n\n"
                                                         "Please redownload this program.");
    }

    void aFailedInstallationCheckStopsTheSequence()
    {
        QFETCH(qint64, freeBytes);
        QFETCH(bool, executable);
        QFETCH(bool, buildDate);
        QFETCH(QString, logLine);
        QFETCH(QString, message);
        m_space.bytesAvailable = freeBytes;
        if (!executable)
            m_executable = FolderItem(QStringLiteral("/nonexistent/quillmarsh"));
        if (!buildDate)
            m_buildDate.reset();
        // The update checker is cleared so that its presence afterwards shows whether the sequence
        // got past the checks.
        CoreBasicUI::xUpdateChecker().reset();
        LogRecorder log;
        MessageBoxes boxes;
        QCOMPARE(Startup::StandardInitialize(), message.isEmpty());
        QCOMPARE(boxes.texts, message.isEmpty() ? QStringList() : QStringList{message});
        if (!logLine.isEmpty())
            QVERIFY(log.logLines().contains(logLine));
        // A failed check comes before the updaters are set up.
        QCOMPARE(bool(CoreBasicUI::xUpdateChecker()), message.isEmpty());
    }

    void withoutUpdateCheckingTheItemLeavesTheMenu()
    {
        CoreBasicUI::xUpdateChecker().reset();
        StartupOptionsTVX options;
        options.UpdateCheckingAllowed = false;
        options.CheckInventory = false;
        QVERIFY(Startup::LoadEssentials(options));
        Startup::StandardInitialize_ConfigureSU();
        QVERIFY(!CoreBasicUI::xUpdateChecker());
        QCOMPARE(fw::MenuDispatcher::instance().item(QStringLiteral("HelpCheckforUpdates")), nullptr);
        // The Help menu's enabling goes on without it.
        fw::MenuDispatcher::instance().runEnablingPass();
        QVERIFY(fw::MenuDispatcher::instance().item(QStringLiteral("HelpAbout"))->isEnabled());
        QTRY_VERIFY(checksDone());
        const int checks = requestsTo(kVersionCheck);
        Startup::HaltedDocuments.clear();
        Startup::Finalize();
        QTRY_VERIFY(checksDone());
        QCOMPARE(requestsTo(kVersionCheck), checks);
    }

    void quittingStopsAtAWindowThatStaysOpen()
    {
        QStringList closing;
        int quitCode = -1;
        const App::ExitFunction previous = App::setQuitFunction([&](int code) { quitCode = code; });
        // LastVersion is emptied so the test can see whether a quit saved it.
        CorePreferences::SetPrefsValue(QStringLiteral("LastVersion"), QString());
        auto *back = new ClosingWindow(&closing, QStringLiteral("back"), false);
        auto *keeps = new ClosingWindow(&closing, QStringLiteral("keeps"), true);
        auto *front = new ClosingWindow(&closing, QStringLiteral("front"), false);
        back->show();
        keeps->show();
        front->show();
        // Windows are asked from back to front. keeps refuses, so front is never asked, the quit
        // function is not called, and quitApplication returns false.
        QVERIFY(!App::instance()->quitApplication());
        QCOMPARE(closing, (QStringList{"back:quitting", "keeps:quitting"}));
        QCOMPARE(quitCode, -1);
        QVERIFY(front->isVisible());
        // Nothing is saved when quitting does not go through.
        QVERIFY(CorePreferences::GetPrefsStrValue(QStringLiteral("LastVersion")).isEmpty());

        delete keeps;
        closing.clear();
        // A completed quit stores the application version as LastVersion and calls the quit
        // function with 0.
        QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
        QVERIFY(App::instance()->quitApplication());
        QCOMPARE(closing, QStringList{"front:quitting"});
        QCOMPARE(quitCode, 0);
        QCOMPARE(CorePreferences::GetPrefsStrValue(QStringLiteral("LastVersion")), QStringLiteral("9.8.7"));
        App::setQuitFunction(previous);
        delete back;
        delete front;
    }

    void anUnhandledExceptionReportsOnceAndEndsTheProcess()
    {
        QList<int> exits;
        const App::ExitFunction previous = App::setCrashExitFunction([&](int code) { exits.append(code); });
        QStringList reports;
        // The hook stands in for running the bug-report window modally: it records the crash log
        // and clicks the close-and-quit button.
        const WindowTVX::ModalHook previousHook = WindowTVX::setModalHook([&](WindowTVX *window) {
            auto *reporter = qobject_cast<wndBugReporter *>(window);
            QVERIFY(reporter);
            reports.append(reporter->myBugReporter()->TheCrashLog);
            reporter->myBugReporter()->btnCloseQuitFirstPage()->click();
        });
        // An exception thrown from a queued call is expected to reach the crash handler, show one
        // report and exit with code 1.
        QTimer::singleShot(0, [] { throw NilObjectException(QStringLiteral("No list")); });
        QTRY_COMPARE(exits, QList<int>{1});
        QCOMPARE(reports.size(), 1);
        QVERIFY(reports.first().startsWith(
            QLatin1String("------> AF Stack: Begin <------\nException Type: NilObjectException\nMessage: No list\n")));
        QVERIFY(BugReporter::HasHandledCrash());
        // A second crash exits with 1 again but shows no second report, because a crash has
        // already been handled.
        QTimer::singleShot(0, [] { throw std::runtime_error("again"); });
        QTRY_COMPARE(exits, (QList<int>{1, 1}));
        QCOMPARE(reports.size(), 1);
        WindowTVX::setModalHook(previousHook);
        App::setCrashExitFunction(previous);
    }
};

QM_APP_TEST_MAIN(TestStartup)
#include "tst_startup.moc"

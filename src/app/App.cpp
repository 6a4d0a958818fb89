// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/App.h"

#include "app/CoreFileTypes.h"
#include "app/RecentMenuItem.h"
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "app/StartupOptionsTVX.h"
#include "core/CorePreferences.h"
#include "core/GlobalMethods.h"
#include "delivery/wndDeliverMessages.h"
#include "export/ui/ExportWindows.h"
#include "flagging/windows/FlaggingWindowFactory.h"
#include "import/windows/ImportWindowFactory.h"
#include "message_dialogs/wndFontList.h"
#include "message_window/wndMessage.h"
#include "model/LocalPreferences.h"
#include "model/SharedMailState.h"
#include "platform/gui/WindowRegistry.h"
#include "platform/system/DebugLog.h"
#include "platform/system/FWErrors.h"
#include "platform/system/PlainAlert.h"
#include "platform/system/ThunderbirdAccounts.h"
#include "reporting/BugReporter.h"
#include "ui/services/ExtensionMenu.h"
#include "ui/window_services/AboutWindow.h"
#include "ui/window_services/CoreBasicUIMessageBox.h"
#include "ui/windows/WindowTVX.h"
#include "update/CoreWhiteLabel.h"
#include "update/UpdateInterfaceHost.h"

#include <QMenu>
#include <QSessionManager>
#include <QTimer>

#include <cstdlib>

namespace {

// Empty until setQuitFunction installs one; quitEventLoop then falls back to
// QCoreApplication::exit.
App::ExitFunction s_quit;
// Empty until setCrashExitFunction installs one; endProcessAfterCrash then flushes and ends the
// process itself.
App::ExitFunction s_crashExit;
// Read only by checkWindows: while false, no window change ever leads to quitApplication.
bool s_quitWhenLastWindowCloses = true;

void quitEventLoop(int code)
{
    if (s_quit)
        s_quit(code);
    else
        QCoreApplication::exit(code);
}

// Calls the installed crash exit instead of ending the process when one is set, so a test's
// recorder returns here and the process goes on.
void endProcessAfterCrash()
{
    if (s_crashExit) {
        s_crashExit(1);
        return;
    }
    // std::_Exit runs no atexit handlers or static destructors, so buffered C stream output is
    // flushed first or it could be lost.
    std::fflush(nullptr);
    std::_Exit(1);
}

// Copies every key and value of the map; an empty map gives an empty dictionary.
FWDictionary toDictionary(const QVariantMap &values)
{
    FWDictionary dictionary;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        dictionary.setValue(it.key(), it.value());
    return dictionary;
}

QList<FWDictionary> toDictionaries(const QList<QVariantMap> &accounts)
{
    QList<FWDictionary> result;
    // Keeps the order of the accounts, one dictionary per account map.
    for (const QVariantMap &account : accounts)
        result.append(toDictionary(account));
    return result;
}

} // namespace

App::App(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // A window closing is not the end of the program; checkWindows decides.
    setQuitOnLastWindowClosed(false);
    // Makes the application the menu target; the destructor clears it only while it still points
    // here.
    fw::MenuDispatcher::instance().setApplicationTarget(this);
    // Both signals only schedule a check, so several changes in one turn of the loop end in a
    // single checkWindows.
    connect(this, &QGuiApplication::lastWindowClosed, this, &App::scheduleWindowCheck);
    connect(&fw::WindowRegistry::instance(), &fw::WindowRegistry::orderChanged, this, &App::scheduleWindowCheck);
    // Logging out of the desktop quits the same way as the Quit command.
    connect(this, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
        // Cancelling tells the session manager that the logout should not go on when a window
        // stayed open or a quit is already running.
        if (!quitApplication())
            manager.cancel();
    });
}

App::~App()
{
    if (fw::MenuDispatcher::instance().applicationTarget() == this)
        fw::MenuDispatcher::instance().setApplicationTarget(nullptr);
    // An empty handler, so a recent-menu item no longer reaches this destroyed object.
    RecentMenuItem::setHandler({});
}

App *App::instance()
{
    return qobject_cast<App *>(QCoreApplication::instance());
}

void App::OpenDocument(const FolderItem &file)
{
    Event_OpenDocument(file);
}

void App::NewDocument()
{
    Event_NewDocument();
}

// ---- start

void App::installServices()
{
    LocalPreferences::install();
    // The local preferences reach the recent list only through these two callbacks: one reads
    // RecentFiles, the other goes through AddFileToRecent.
    LocalPreferences::setRecentFilesHost({
        [this] { return RecentFiles; },
        [this](const SmartFolderItemRef &file) { AddFileToRecent(file); },
    });
    // The window list is taken from the registry at each call, so it reflects the windows open at
    // that moment.
    Engine::setWindowServices({
        [] {
            QList<QObject *> windows;
            for (QWidget *window : fw::WindowRegistry::instance().windows())
                windows.append(window);
            return windows;
        },
        [] { return static_cast<Engine::FontPaletteWindow *>(new wndFontList); },
    });
    wndDeliverMessages::installOpener();
    wndAbout::setProductTexts(CoreWhiteLabel::ProductDescription(), CoreWhiteLabel::CopyrightNotice());
    // The windows the message window's list pages open, from the libraries
    // above it.
    CoreFileTypes::_Initialize();
    ExportWindows::install(*CoreFileTypes::QuillmarshAddressList(), *CoreFileTypes::QuillmarshVariableList());
    ImportWindowFactory::install(*CoreFileTypes::QuillmarshAddressList(), *CoreFileTypes::QuillmarshVariableList());
    FlaggingWindowFactory::install();
    // An update that must quit goes through PerformAlmostQuit, so each window's own close handling
    // still decides.
    UpdateInterfaceHost::instance().install([this] { PerformAlmostQuit(); });
    // The lower layers' alerts (the update checks' refusals and outcomes)
    // become the program's own message boxes, with their bold header.
    // PlainAlert calls it on the main thread only: a worker never waits on
    // a dialog.
    PlainAlert::setHandler([](const QString &text) { CoreBasicUI::MsgBoxTVX(text, false, true, false, nullptr); });
}

void App::Event_Open()
{
    // Must come first: the start-up steps below use the services installed here.
    installServices();
    StartupOptionsTVX options;
    // No appcast updater exists for this platform; looking for one would
    // only log a failure at every start.
    options.AllowSparkle = false;
    if (!Startup::LoadEssentials(options)) {
        // An empty message logs nothing and shows no box; only ForceQuit runs.
        AppInitFailed(QString());
        return;
    }
    InitializeRecentMenu();
    LoadServerInfo();
    // LoadEssentials, then the recent menu and server accounts, then StandardInitialize; a failure
    // at either check stops the start before Finalize.
    if (!Startup::StandardInitialize()) {
        AppInitFailed(QString());
        return;
    }
    if (GlobalMethods::DebuggingEnabledTVX())
        addDebugMenu();
    Startup::Finalize();
}

void App::addDebugMenu()
{
    QMenu *debug = fw::MenuDispatcher::instance().addMenu(QStringLiteral("DebugMenu"), QStringLiteral("Debug"));
    ExtensionMenu::AppendTVX(debug, QStringLiteral("Linebreak Analysis"), QString(), true, nullptr, false,
                             QStringLiteral("DebugLineBreakAnalysis"), true, -1);
}

void App::AppInitFailed(const QString &message)
{
    if (!message.isEmpty()) {
        DebugLog::write(message);
        CoreBasicUI::MsgBoxTVX(message, false, true, false, nullptr);
    }
    GlobalMethods::ForceQuit();
}

void App::LoadServerInfo()
{
    // Each account map becomes one dictionary before the engine receives the delivery and mail
    // lists.
    const ThunderbirdAccounts::Accounts accounts = ThunderbirdAccounts::read();
    Engine::AddSystemServerAccounts(toDictionaries(accounts.deliveryAccounts),
                                    toDictionaries(accounts.mailAccounts));
}

// ---- quitting

bool App::Event_CancelClose()
{
    return false;
}

bool App::Event_Close()
{
    return PerformAlmostQuit();
}

bool App::PerformAlmostQuit()
{
    fw::WindowRegistry &registry = fw::WindowRegistry::instance();
    // A snapshot of guarded pointers: closing a window can delete it or reorder the registry, and
    // a deleted window reads as null and is skipped.
    QList<QPointer<QWidget>> windows;
    for (QWidget *window : registry.windows())
        windows.append(window);
    // Walks the snapshot from its last entry to its first.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QWidget *window = *it;
        if (!window)
            continue;
        // Each window closes through its own close handling; one that stays
        // open (its user kept the changes, or its work still runs) keeps the
        // program running, and nothing is forced.
        const bool closed = window->close();
        auto *base = qobject_cast<WindowTVX *>(window);
        // A WindowTVX can return true from close yet report it is not closed for sure; that stops
        // the quitting as well.
        if (!closed || (base && !base->ClosedForSureTVX)) {
            DebugLog::write(QStringLiteral("Quitting stopped: a window stayed open"));
            return false;
        }
    }
    // Reached only when every window closed, so a stopped quit saves nothing.
    CorePreferences::Save();
    return true;
}

bool App::quitApplication()
{
    // Guards against re-entry: closing windows during the quit schedules window checks and may
    // bring a session commit request, and neither may start a second quit.
    if (m_quitting)
        return false;
    if (Event_CancelClose())
        return false;
    m_quitting = true;
    // The flag is on only while windows close, so their close handling can tell a quit from a
    // single close.
    WindowTVX::setApplicationQuitting(true);
    const bool closed = Event_Close();
    WindowTVX::setApplicationQuitting(false);
    if (!closed) {
        // Cleared so a later Quit command or last-window check can try again.
        m_quitting = false;
        return false;
    }
    quitEventLoop(0);
    return true;
}

App::ExitFunction App::setQuitFunction(ExitFunction quit)
{
    // Returns the previous function so a test can put it back.
    return std::exchange(s_quit, std::move(quit));
}

App::ExitFunction App::setCrashExitFunction(ExitFunction exit)
{
    return std::exchange(s_crashExit, std::move(exit));
}

void App::setQuitWhenLastWindowCloses(bool quit)
{
    s_quitWhenLastWindowCloses = quit;
}

void App::scheduleWindowCheck()
{
    // At most one check is queued; for example, three windows closing in one turn give one
    // checkWindows.
    if (m_windowCheckPending)
        return;
    m_windowCheckPending = true;
    QTimer::singleShot(0, this, &App::checkWindows);
}

void App::checkWindows()
{
    // Cleared first, so a change made during this check queues a new one.
    m_windowCheckPending = false;
    if (!m_heldEvents.isEmpty() && !modalWindowOpen()) {
        // The list is emptied before delivery because a delivered request can be held again when a
        // modal window opens meanwhile.
        const QList<AppleEventTVX> held = std::exchange(m_heldEvents, {});
        for (const AppleEventTVX &event : held)
            deliverAppleEvent(event);
    }
    // No quit while disabled, while quitting, before start-up is handled, or while requests still
    // wait, since those may open windows.
    if (!s_quitWhenLastWindowCloses || m_quitting || !Startup::ApplicationStartupHandled.load()
        || !m_heldEvents.isEmpty())
        return;
    // A program without a window has no menu left to reach.
    if (!windowOpenOrComing())
        quitApplication();
}

bool App::windowOpenOrComing()
{
    for (QWidget *window : fw::WindowRegistry::instance().windows()) {
        if (!window)
            continue;
        if (window->isVisible())
            return true;
        // A message window still being placed is not yet visible but counts as coming.
        if (auto *message = qobject_cast<wndMessage *>(window); message && message->isBeingPlaced())
            return true;
    }
    return false;
}

// ---- exceptions

bool App::Event_UnhandledException(const std::exception *exception)
{
    BugReporter::HandleCrash(QStringLiteral("RuntimeError"), exception);
    // Always reports true; the process ends in endProcessAfterCrash unless a test's crash exit
    // returns.
    endProcessAfterCrash();
    return true;
}

void App::handleEscapedException()
{
    try {
        // Rethrows the exception being handled, so this must run inside a catch block; a rethrow
        // with no active exception calls std::terminate.
        throw;
    } catch (const std::exception &error) {
        Event_UnhandledException(&error);
    } catch (...) {
        Event_UnhandledException(nullptr);
    }
}

bool App::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleEscapedException();
    }
    // Reached only when the crash exit function returned instead of ending the process.
    return false;
}

// ---- requests from other launches

void App::setInstanceChannel(SingleInstance *channel)
{
    m_channel = channel;
    if (channel)
        connect(channel, &SingleInstance::requestReceived, this, &App::receiveInstanceRequest);
}

void App::receiveInstanceRequest(const QStringList &paths)
{
    AppleEventTVX event;
    // No paths means a launch without documents, which asks the program to come forward.
    event.eventID = paths.isEmpty() ? QStringLiteral("rapp") : QStringLiteral("odoc");
    event.paths = paths;
    deliverAppleEvent(event);
}

void App::deliverAppleEvent(const AppleEventTVX &event)
{
    // A true answer means the request was held or fully handled; "rapp" answers false after
    // NewDocument and passes the "odoc" test below without effect.
    if (Event_HandleAppleEvent(event, event.eventClass, event.eventID))
        return;
    // What the program leaves to the platform: the open request of each
    // document, through its ordinary checks.
    if (event.eventID == QLatin1String("odoc")) {
        // Each path is opened in order; an empty list opens nothing.
        for (const QString &path : event.paths)
            OpenDocument(FolderItem(path));
    }
}

bool App::modalWindowOpen() const
{
    for (QWidget *window : fw::WindowRegistry::instance().windows()) {
        if (!window || !window->isVisible())
            continue;
        const fw::FrameType frame = fw::WindowRegistry::frameType(window);
        // Only these two frame types count as modal; hidden windows never do.
        if (frame == fw::FrameType::MovableModal || frame == fw::FrameType::ModalDialog)
            return true;
    }
    return false;
}

bool App::Event_HandleAppleEvent(const AppleEventTVX &event, const QString &eventClass, const QString &eventID)
{
    Q_UNUSED(eventClass);
    // Nothing opens behind a modal window: the request waits until the last
    // one has closed.
    if (modalWindowOpen()) {
        // Held requests are replayed by checkWindows, which runs after the registry order changes
        // or the last window closes.
        m_heldEvents.append(event);
        return true;
    }
    if (eventID == QLatin1String("rapp"))
        NewDocument();
    return false;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FWDate.h"
#include "files/SmartFolderItemTVX.h"
#include "platform/filesystem/FolderItem.h"
#include "platform/gui/MenuDispatcher.h"

#include <QApplication>
#include <QHash>
#include <QList>
#include <QStringList>

#include <exception>
#include <functional>

class SingleInstance;
class wndMessage;

// A request from outside the running program: to open documents ("odoc")
// or to come forward ("rapp", the reopen request of a launch without
// documents).
struct AppleEventTVX
{
    QString eventClass = QStringLiteral("aevt");
    QString eventID;
    QStringList paths;
};

// The application object: the one object that receives the application's
// events (the start, document requests, requests from a second launch, the
// enabling pass of the menus, the application-wide menu commands, quitting
// and exceptions nothing else caught) and holds the recent-files list.
// App::instance() is the program's App().
class App : public QApplication, public fw::MenuTarget
{
    Q_OBJECT

public:
    App(int &argc, char **argv);
    ~App() override;

    // The application object, nullptr before it exists.
    static App *instance();

    // Most recent first, at most 10 entries.
    QList<SmartFolderItemRef> RecentFiles;

    // ---- requests the program makes of the application
    // Raise the OpenDocument and NewDocument events.
    void OpenDocument(const FolderItem &file);
    void NewDocument();
    // A request handed over by a second launch: absolute paths to open, or
    // none to come forward. Goes through Event_HandleAppleEvent.
    void receiveInstanceRequest(const QStringList &paths);

    // ---- the application's events
    virtual void Event_Open();
    // An exception nothing handled (nullptr when it was none of the standard
    // kind): the crash reporter, then the process ends with status 1.
    virtual bool Event_UnhandledException(const std::exception *exception);
    virtual void Event_OpenDocument(const FolderItem &file);
    // True takes the event as handled. While a modal window is up the event
    // is held and handled again once the last modal window has closed.
    virtual bool Event_HandleAppleEvent(const AppleEventTVX &event, const QString &eventClass,
                                        const QString &eventID);
    virtual void Event_EnableMenuItems();
    // The application quits: PerformAlmostQuit. False when a window refused
    // to close, which ends the quitting.
    virtual bool Event_Close();
    // True keeps the application running; the application itself never
    // refuses.
    virtual bool Event_CancelClose();
    virtual void Event_NewDocument();

    // ---- the application's menu commands; each answers true
    virtual bool _FileNew_Action();
    virtual bool _FileOpen_Action();
    virtual bool _EditPreferences_Action();
    virtual bool _HelpAbout_Action();
    virtual bool _HelpCheckforUpdates_Action();
    virtual bool _HelpHelp_Action();
    virtual bool _HelpReleaseNotes_Action();
    virtual bool _HelpReportaBug_Action();
    virtual bool _RecentArray_Action(qint32 index);
    virtual bool _WindowBringAlltoFront_Action();

    // ---- operations
    // Puts a file on the recent list (a file already on it keeps its place)
    // and saves the list.
    void AddFileToRecent(const SmartFolderItemRef &file);
    // A new untitled message window: "Untitled", "Untitled 2", ...
    wndMessage *CreateNewMessage();
    // Replays the document requests that arrived during start-up.
    void EventLoadedPrefs();
    // Closes the windows from back to front through their own close
    // handling and then saves the preferences. A window that stays open
    // stops it there (nothing is saved) and the answer is false.
    bool PerformAlmostQuit();
    // The whole quit: CancelClose, Close, then the event loop ends.
    bool quitApplication();

    // The moment the program was built; nullopt when the build did not
    // record it.
    static std::optional<FWDate> BuildDate();

    // Hands the application's services to the layers beneath it (the
    // recent-files host of the local preferences, the window list of the
    // mail state, the About window's texts); the Open event does it first.
    void installServices();

    // Binds the application's commands to their item names; the process
    // entry calls it once, after the menu bar exists.
    void bindMenuHandlers();
    void bindMenuHandler(const QString &itemName, std::function<bool()> handler);

    // ---- fw::MenuTarget
    void enableMenuItems() override;
    bool handleMenuItem(const QString &name) override;

    bool notify(QObject *receiver, QEvent *event) override;

    // ---- what the process entry and tests set up
    // Takes the requests of later launches from now on.
    void setInstanceChannel(SingleInstance *channel);
    // Makes the message windows; tests count or replace them.
    using MessageWindowFactory = std::function<wndMessage *()>;
    static MessageWindowFactory setMessageWindowFactory(MessageWindowFactory factory);
    // How the event loop ends after a quit (code 0) and how the process ends
    // after an unhandled exception (code 1); tests record the call instead.
    using ExitFunction = std::function<void(int code)>;
    static ExitFunction setQuitFunction(ExitFunction quit);
    static ExitFunction setCrashExitFunction(ExitFunction exit);
    // Off in tests that close windows freely: the last window closing does
    // not quit.
    static void setQuitWhenLastWindowCloses(bool quit);

    // Requests held behind a modal window.
    qsizetype heldRequestCount() const { return m_heldEvents.size(); }

    // True while a window is visible or a message window is on its way to
    // the screen.
    static bool windowOpenOrComing();

private:
    void AppInitFailed(const QString &message);
    void InitializeRecentMenu();
    void LoadServerInfo();

    void addDebugMenu();
    void deliverAppleEvent(const AppleEventTVX &event);
    bool modalWindowOpen() const;
    void scheduleWindowCheck();
    void checkWindows();
    void rebuildRecentMenu();
    void clearRecentMenu();
    bool isUntouchedUntitled(wndMessage *window) const;
    wndMessage *newMessageWindow();
    void handleEscapedException();

    QHash<QString, std::function<bool()>> m_menuHandlers;
    QList<AppleEventTVX> m_heldEvents;
    bool m_windowCheckPending = false;
    bool m_quitting = false;
    SingleInstance *m_channel = nullptr;
};

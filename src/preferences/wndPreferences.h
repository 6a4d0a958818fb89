// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/SharedMailState.h"
#include "preferences/ServerAccountStore.h"
#include "ui/windows/CrossToolbarItemTVX.h"
#include "ui/windows/WindowTVX.h"

#include <QHash>
#include <QRect>

class ccDebugSettings;
class ccSoftwareUpdate;
class CheckboxTVX;
class FWToolbarTVX;
class QTabWidget;
class SidebarListbox;
class TimerChangePaneCheck;
class UtilityButtonBar;

namespace fw {
class PagePanel;
}

// The preferences window: General (three options), Servers (the user's own
// POP3 and SMTP accounts, on two tabs), Software Update and Debug, switched
// from the toolbar, the window's height fitted to each pane. Every option
// is stored the moment it changes; there is no OK or Cancel. At most one
// exists; CoreWhiteLabel::ShowPreferencesWindow opens it.
//
// It is 481 wide with a close button only, and never in the Window menu.
// Heights are those of the content area, under the menu bar and toolbar.
class wndPreferences : public WindowTVX, public Engine::ServerListsWindow
{
    Q_OBJECT

public:
    explicit wndPreferences(QWidget *parent = nullptr);

    // The panes, by their page of panMain; page 4 is blank and shows only
    // while the window is being resized.
    enum Pane : qint32 { General = 0, Servers = 1, SoftwareUpdate = 2, Debug = 3, Blank = 4 };

    // True while ConfigureControls sets the option boxes: their handlers
    // then store nothing and refresh nothing.
    bool assigningValues = false;

    // Shows pane 0 to 3: the title, the highlighted toolbar item, the
    // window's height and the page. Animated, the height changes smoothly
    // with the blank page shown meanwhile; a pane already shown changes
    // nothing but the title and highlight.
    void ChangeTitle(qint32 pane, bool animate);
    // Builds the toolbar from the stored display and size modes; always
    // visible, with the Debug item only while debugging is on.
    void ToolbarInitialize();
    // Sets the five option boxes from the preferences (storing none) and
    // fills the account lists.
    void ConfigureControls();
    // Refills both account lists from the local preference set; no row
    // stays selected.
    void ReloadServersLists() override;

    // The pane the window shows, or is switching to.
    qint32 shownPane() const { return m_pane; }
    // Centres the window on the screen of the given window (the frontmost
    // one when it was opened), or on the main screen without one.
    void placeOnScreenOf(const QWidget *window);

    // ---- controls
    TimerChangePaneCheck *tmrChangePaneCheck() const { return m_changePaneCheck; }
    CrossToolbarTVX *xToolbar() const { return m_toolbar; }
    fw::PagePanel *panMain() const { return m_pages; }
    CheckboxTVX *chkShowFontPreviews() const { return m_showFontPreviews; }
    CheckboxTVX *chkPreferCompanyName() const { return m_preferCompanyName; }
    CheckboxTVX *chkLastResortCompanyName() const { return m_lastResortCompanyName; }
    QTabWidget *tabServers() const { return m_tabs; }
    CheckboxTVX *chkServersIncludeSystemPOP3() const { return m_pop3.include; }
    CheckboxTVX *chkServersIncludeSystemSMTP() const { return m_smtp.include; }
    SidebarListbox *lstServersPOP3() const { return m_pop3.list; }
    UtilityButtonBar *btnServersPOP3Remove() const { return m_pop3.remove; }
    UtilityButtonBar *btnServersPOP3Bar() const { return m_pop3.bar; }
    UtilityButtonBar *btnServersPOP3Edit() const { return m_pop3.edit; }
    UtilityButtonBar *btnServersPOP3Add() const { return m_pop3.add; }
    UtilityButtonBar *btnServersSMTPAdd() const { return m_smtp.add; }
    UtilityButtonBar *btnServersSMTPEdit() const { return m_smtp.edit; }
    UtilityButtonBar *btnServersSMTPRemove() const { return m_smtp.remove; }
    UtilityButtonBar *btnServersSMTPBar() const { return m_smtp.bar; }
    SidebarListbox *lstServersSMTP() const { return m_smtp.list; }
    ccSoftwareUpdate *ccSoftwareUpdate1() const { return m_softwareUpdate; }
    ccDebugSettings *ccDebugSettings1() const { return m_debugSettings; }

protected:
    void onOpen() override;
    void onClose() override;
    void onResized() override;
    bool _ViewHideShowToolbar_Action() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using Kind = ServerAccountStore::Kind;

    // One tab of the Servers pane.
    struct ServerTab
    {
        Kind kind = Kind::POP3;
        QWidget *page = nullptr;
        SidebarListbox *list = nullptr;
        UtilityButtonBar *add = nullptr;
        UtilityButtonBar *edit = nullptr;
        UtilityButtonBar *remove = nullptr;
        UtilityButtonBar *bar = nullptr;
        CheckboxTVX *include = nullptr;
    };

    // ---- building (wndPreferences.cpp)
    void CreateControls();
    CheckboxTVX *addOption(QWidget *page, const QString &name, const QString &caption, const QRect &rect);
    // ---- the Servers pane (wndPreferencesServers.cpp)
    void createServerTab(ServerTab &tab, const QString &suffix, const QString &title, const QString &includeCaption);
    void placeTabControls(QWidget *page);
    ServerTab &tabOf(Kind kind) { return kind == Kind::SMTP ? m_smtp : m_pop3; }
    void reloadList(ServerTab &tab);

    // ---- pane switching
    qint32 paneHeight(qint32 pane) const;
    // What the menu bar and the toolbar take above the content area.
    qint32 chromeHeight() const;
    QSize contentSize() const;
    void resizeContent(const QSize &size, bool smoothly, qint32 pane);

    // ---- handlers
    void xToolbar_Action(const CrossToolbarItemPtr &item);
    void chkShowFontPreviews_Action();
    void chkPreferCompanyName_Action();
    void chkLastResortCompanyName_Action();
    void chkServersIncludeSystemPOP3_Action();
    void chkServersIncludeSystemSMTP_Action();
    void storeOption(CheckboxTVX *box, const QString &key, bool refreshServers);
    void lstServers_Change(Kind kind);
    bool lstServers_KeyDown(Kind kind, const QString &key);
    void lstServers_DoubleClick(Kind kind);

    // ---- the account operations
    void NewServerPOP3() { NewServer(Kind::POP3); }
    void NewServerSMTP() { NewServer(Kind::SMTP); }
    void EditServerPOP3() { EditServer(Kind::POP3); }
    void EditServerSMTP() { EditServer(Kind::SMTP); }
    void DeleteServerPOP3() { DeleteServer(Kind::POP3); }
    void DeleteServerSMTP() { DeleteServer(Kind::SMTP); }
    void NewServer(Kind kind);
    void EditServer(Kind kind);
    void DeleteServer(Kind kind);

    TimerChangePaneCheck *m_changePaneCheck = nullptr;
    CrossToolbarTVX *m_toolbar = nullptr;
    FWToolbarTVX *m_winToolbar = nullptr;
    fw::PagePanel *m_pages = nullptr;
    CheckboxTVX *m_preferCompanyName = nullptr;
    CheckboxTVX *m_lastResortCompanyName = nullptr;
    CheckboxTVX *m_showFontPreviews = nullptr;
    QTabWidget *m_tabs = nullptr;
    ServerTab m_pop3;
    ServerTab m_smtp;
    ccSoftwareUpdate *m_softwareUpdate = nullptr;
    ccDebugSettings *m_debugSettings = nullptr;
    // Each tab control's place in content coordinates, as designed.
    QHash<QWidget *, QRect> m_design;
    qint32 m_pane = General;
    // Counts the animated switches, so that only the last one turns the
    // page when its resize ends.
    qint32 m_switchSerial = 0;
};

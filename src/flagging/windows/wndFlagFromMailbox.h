// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flagging/MailboxCheckView.h"
#include "ui/dialogs/DialogWindowTVX.h"
#include "ui/services/PictureTVX.h"

#include <QPointer>

#include <memory>

class CheckboxTVX;
class MailboxCheck;
class MailboxRuleEditor;
class POP3SecureSocket;
class QPushButton;
class SidebarListbox;
class TextAreaUndo;
class UtilityButtonBar;
class wndMessage;

namespace fw {
class Label;
class PagePanel;
class ProgressWheel;
} // namespace fw

// The "Unsubscribe Manager" sheet over a message window: Check reads the
// POP3 mailbox of the window's deliver settings, sorts every message into a
// bounce, an unsubscribe request or neither by the user's rules, lists the
// messages and the addresses found, and deletes from the server what the
// removal options say; Flag then gives the records of the current address
// list holding those addresses "Bounced" or "Unsubscribe". The rules and
// the four removal options are stored the moment they change; the sheet
// keeps no window state.
//
// Escape presses Cancel, never Check, which may delete mail on the server.
class wndFlagFromMailbox : public DialogWindowTVX, private MailboxCheckView
{
    Q_OBJECT

public:
    explicit wndFlagFromMailbox(QWidget *parent = nullptr);
    ~wndFlagFromMailbox() override;

    // The pages of panMain; the status page shows only while a check runs.
    enum Page : qint32 { FlaggerPage = 0, BounceRulesPage = 1, UnsubscribeRulesPage = 2, MailboxPage = 3, StatusPage = 4 };

    QPointer<wndMessage> wParent;

    // Fills the removal boxes from the preferences, writing none, and the
    // two rule lists from the stored rules.
    void ConfigureControls();

    // The check behind Check, and its client (its time limits and, in
    // tests, its socket factory).
    MailboxCheck &mailboxCheck() { return *m_check; }
    POP3SecureSocket &sktMailboxConnection();

    SidebarListbox *lstNavigation() const { return m_navigation; }
    fw::PagePanel *panMain() const { return m_pages; }
    fw::Label *lblBigInfo(qint32 index) const;
    fw::Label *lblSmallInfo(qint32 index) const;
    SidebarListbox *lstBounceEMails() const { return m_bounceEMails; }
    SidebarListbox *lstUnsubscribeEMails() const { return m_unsubscribeEMails; }
    UtilityButtonBar *cvsBounceRuleBar() const { return m_bounceBar; }
    SidebarListbox *lstBounceRules() const { return m_bounceRules; }
    UtilityButtonBar *btnBounceRuleRemove() const { return m_bounceRemove; }
    UtilityButtonBar *btnBounceRuleAdd() const { return m_bounceAdd; }
    CheckboxTVX *chkRemoveBounces() const { return m_removeBounces; }
    CheckboxTVX *chkRemoveBouncesRequireExisting() const { return m_removeBouncesExisting; }
    SidebarListbox *lstServerMessages() const { return m_serverMessages; }
    TextAreaUndo *txtMessageContents() const { return m_messageContents; }
    SidebarListbox *lstUnsubscribeRules() const { return m_unsubscribeRules; }
    UtilityButtonBar *btnUnsubscribeRuleAdd() const { return m_unsubscribeAdd; }
    CheckboxTVX *chkRemoveUnsubscribeRequireExisting() const { return m_removeUnsubscribeExisting; }
    CheckboxTVX *chkRemoveUnsubscribe() const { return m_removeUnsubscribe; }
    UtilityButtonBar *btnUnsubscribeRuleRemove() const { return m_unsubscribeRemove; }
    UtilityButtonBar *cvsUnsubscribeRuleBar() const { return m_unsubscribeBar; }
    fw::Label *lblPOP3Status() const { return m_status; }
    QPushButton *btnFlag() const { return m_flag; }
    QPushButton *btnCancel() const { return m_cancel; }
    QPushButton *btnCheck() const { return m_checkButton; }
    fw::ProgressWheel *progChecking() const { return m_wheel; }

    // The rule editors' steps, as the buttons, keys and menus run them.
    void BounceRules_Commit();
    void BounceRules_Add();
    void BounceRules_DeleteSelected();
    void UnsubscribeRules_Commit();
    void UnsubscribeRules_Add();
    void UnsubscribeRules_DeleteSelected();

protected:
    void onClose() override;

private:
    void _CreateControls0();
    void _CreateControls1();
    void createRulePage(qint32 page, bool bounce);

    PictureTVXPtr lstNavigation_GetCustomRowIcon(qint32 row);
    void lstNavigation_Change();
    void lstServerMessages_Change();
    void chkRemoveBounces_Action();
    void chkRemoveBouncesRequireExisting_Action();
    void chkRemoveUnsubscribe_Action();
    void chkRemoveUnsubscribeRequireExisting_Action();
    void btnFlag_Action();
    void btnCancel_Action();
    void btnCheck_Action();
    void RestorePosition();

    // ---- what the check shows
    RemovalOptions removalOptions() const override;
    void checkStarted() override;
    void setStatus(const QString &text) override;
    void clearServerMessages() override;
    void addServerMessage(const MailboxMessageRef &message) override;
    void removeServerMessage(qint32 number) override;
    void clearResults() override;
    void addBounceAddress(const QString &address) override;
    void addUnsubscribeAddress(const QString &address) override;
    void checkEnded() override;
    void showError(const QString &text) override;
    void beep() override;

    bool assigning_values = false;

    SidebarListbox *m_navigation = nullptr;
    fw::PagePanel *m_pages = nullptr;
    SidebarListbox *m_bounceEMails = nullptr;
    SidebarListbox *m_unsubscribeEMails = nullptr;
    UtilityButtonBar *m_bounceBar = nullptr;
    SidebarListbox *m_bounceRules = nullptr;
    UtilityButtonBar *m_bounceRemove = nullptr;
    UtilityButtonBar *m_bounceAdd = nullptr;
    CheckboxTVX *m_removeBounces = nullptr;
    CheckboxTVX *m_removeBouncesExisting = nullptr;
    SidebarListbox *m_serverMessages = nullptr;
    TextAreaUndo *m_messageContents = nullptr;
    SidebarListbox *m_unsubscribeRules = nullptr;
    UtilityButtonBar *m_unsubscribeAdd = nullptr;
    CheckboxTVX *m_removeUnsubscribeExisting = nullptr;
    CheckboxTVX *m_removeUnsubscribe = nullptr;
    UtilityButtonBar *m_unsubscribeRemove = nullptr;
    UtilityButtonBar *m_unsubscribeBar = nullptr;
    fw::Label *m_status = nullptr;
    QPushButton *m_flag = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_checkButton = nullptr;
    fw::ProgressWheel *m_wheel = nullptr;
    MailboxRuleEditor *m_bounceEditor = nullptr;
    MailboxRuleEditor *m_unsubscribeEditor = nullptr;
    std::unique_ptr<MailboxCheck> m_check;
};

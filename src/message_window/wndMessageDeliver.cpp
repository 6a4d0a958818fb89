// SPDX-License-Identifier: GPL-3.0-or-later
// The Deliver pane: its section list and pages, the check boxes that enable
// their fields, the server choices filled from the accounts, and the
// settings that mark the document changed.
#include "message_window/wndMessage.h"

#include "core/CorePreferences.h"
#include "model/LocalPreferences.h"
#include "ui/services/PictureAssets.h"

namespace {

// Adds one row per non-null account, skipping null entries. Each row shows the account's display
// name and carries the account reference as its tag, which chooseServer reads back. Two accounts
// with the same name give two rows with the same text.
void addAccounts(ComboBoxUndo *box, const QList<ServerAuthInfoRef> &accounts)
{
    for (const ServerAuthInfoRef &account : accounts) {
        if (account)
            box->AddRowWithTagTVX(account->GetDisplayName(), QVariant::fromValue(account));
    }
}

} // namespace

// ---- sections

PictureTVXPtr wndMessage::lstDeliver_GetCustomRowIcon(SidebarListbox *control, qint32 row)
{
    // Built once. A row's column-0 text must equal a section name exactly. Any other text finds no
    // picture, and the row gets nullptr, so no custom icon.
    static const QList<QPair<QString, QString>> icons = {
        {QStringLiteral("SMTP Server"), QStringLiteral("picToolbarSMTPServer")},
        {QStringLiteral("POP3 Server"), QStringLiteral("picToolbarPOP3Server")},
        {QStringLiteral("Mailing Scope"), QStringLiteral("picToolbarMailingScope")},
        {QStringLiteral("Additional"), QStringLiteral("picToolbarAdditional")},
        {QStringLiteral("Send Messages"), QStringLiteral("picToolbarDeliver")},
    };
    const QString text = control->Cell(row, 0);
    for (const auto &[section, picture] : icons) {
        if (text == section)
            return PictureAssets::Pair(picture);
    }
    return nullptr;
}

// The page panel is indexed like the list: the selected row's index picks the page of the same
// index.
void wndMessage::lstDeliver_Change(SidebarListbox *control)
{
    fw::PagePanel *pages = panDeliver();
    const qint32 row = control->ListIndex();
    // With no selection (-1), the last page shows. For example, with five panels and no row
    // selected, page 4 shows.
    pages->setValue(row < 0 ? pages->PanelCount() - 1 : row);
}

// ---- the check boxes and the fields they enable; a value set in code
// enables as a click does

void wndMessage::chkMailingScopeLimitMsgsPerSMTPConnection_Action(fw::CheckBox *control)
{
    // Each box here enables only its own field. The field keeps its text while disabled, so
    // turning the box back on shows the earlier value.
    txtMailingScopeMsgsPerSMTPConnection()->setEnabled(control->Value());
    markChanged();
}

void wndMessage::chkMailingPauseBeforeNextConnection_Action(fw::CheckBox *control)
{
    txtMailingPauseBeforeNextConnection()->setEnabled(control->Value());
    markChanged();
}

void wndMessage::chkMailScopeStatusFilter_Action(fw::CheckBox *control)
{
    cmbMailScopeStatusFilter()->setEnabled(control->Value());
    markChanged();
}

// Three controls follow the range-limit box: start, end and the unlimited-end box.
void wndMessage::chkMailScopeRangeLimit_Action(fw::CheckBox *control)
{
    const bool on = control->Value();
    txtMailScopeRangeStart()->setEnabled(on);
    // The end field needs both the limit on and the unlimited end off. For example, limit on and
    // unlimited on leaves the end disabled. Limit off disables all three, whatever the unlimited
    // box says.
    txtMailScopeRangeEnd()->setEnabled(on && !chkMailScopeRangeUnlimitedEnd()->Value());
    chkMailScopeRangeUnlimitedEnd()->setEnabled(on);
    markChanged();
}

void wndMessage::chkMailScopeRangeUnlimitedEnd_Action(fw::CheckBox *control)
{
    // Same rule as the range-limit handler. Ticking unlimited disables the end, and unticking it
    // enables the end only while the limit is on.
    txtMailScopeRangeEnd()->setEnabled(chkMailScopeRangeLimit()->Value() && !control->Value());
    markChanged();
}

void wndMessage::chkSupportUTF8_Action(fw::CheckBox *)
{
    markChanged();
}

// ---- the servers

void wndMessage::ReloadServersLists()
{
    whileAssigningValues([&] {
        ComboBoxUndo *pop3 = cmbPOP3Server();
        ComboBoxUndo *smtp = cmbSMTPServer();
        // What the boxes show, typed or chosen, survives the refill.
        const QString pop3Text = pop3->Text();
        const QString smtpText = smtp->Text();
        pop3->clear();
        smtp->clear();
        // System accounts go in first, and each box gets them only when its preference is set. The
        // user's own accounts follow in both boxes whatever the preferences say.
        if (CorePreferences::GetPrefsBoolValue(QStringLiteral("IncludeSystemPOP3Servers")))
            addAccounts(pop3, Engine::ServerDataPOP3);
        if (CorePreferences::GetPrefsBoolValue(QStringLiteral("IncludeSystemSMTPServers")))
            addAccounts(smtp, Engine::ServerDataSMTP);
        addAccounts(pop3, LocalPreferences::xUserSpecifiedPOP3Servers);
        addAccounts(smtp, LocalPreferences::xUserSpecifiedSMTPServers);
        // The restored text may or may not match one of the new rows. No row is selected by this.
        pop3->setText(pop3Text);
        smtp->setText(smtpText);
    });
}

void wndMessage::chooseServer(ComboBoxUndo *box, TextFieldUndo *port, TextFieldUndo *username, TextFieldUndo *password,
                              PopupMenuTVX *encryption, const QString &defaultPort)
{
    // Text typed into the box selects no row (-1), so nothing is copied.
    const qint32 row = box->ListIndex();
    if (row < 0)
        return;
    const ServerAuthInfoRef account = box->RowTag(row).value<ServerAuthInfoRef>();
    // A row without an account tag leaves the fields as they are.
    if (!account)
        return;
    // The account is copied, not chosen: choosing it again copies it again.
    // The fields' own change events mark the document changed.
    box->setListIndex(-1);
    box->setText(account->Server);
    port->setText(QString::number(account->Port));
    // A stored port of 0 prints as "0", and that is replaced by the default. For example, an SMTP
    // account with port 0 fills in "25".
    if (port->text().isEmpty() || port->text() == QLatin1String("0"))
        port->setText(defaultPort);
    username->setText(account->Username);
    password->setText(account->Password);
    // A code no row has chooses the first row, "None".
    encryption->SetPopupSelectionTVX(account->Encryption, true, 0, false);
}

void wndMessage::cmbSMTPServer_Change(ComboBoxUndo *control)
{
    // The SMTP fields get 25 as their fallback port.
    chooseServer(control, txtSMTPPort(), txtSMTPUsername(), txtSMTPPassword(), popSMTPEncryption(),
                 QStringLiteral("25"));
}

void wndMessage::cmbPOP3Server_Change(ComboBoxUndo *control)
{
    // The POP3 fields get 110 as their fallback port.
    chooseServer(control, txtPOP3Port(), txtPOP3Username(), txtPOP3Password(), popPOP3Encryption(),
                 QStringLiteral("110"));
}

// ---- settings that only mark the document changed

void wndMessage::cmbSMTPServer_TextChanged(ComboBoxUndo *)
{
    // This and the handlers below only mark the document changed. Edits that chooseServer makes
    // arrive here too.
    markChanged();
}

void wndMessage::txtSMTPUsername_TextChange(TextFieldUndo *)
{
    markChanged();
}

void wndMessage::txtSMTPPort_TextChange(TextFieldUndo *)
{
    markChanged();
}

void wndMessage::txtSMTPPassword_TextChange(TextFieldUndo *)
{
    markChanged();
}

void wndMessage::popSMTPEncryption_Change(PopupMenuTVX *)
{
    markChanged();
}

void wndMessage::txtPOP3Port_TextChange(TextFieldUndo *)
{
    markChanged();
}

void wndMessage::cmbPOP3Server_TextChanged(ComboBoxUndo *)
{
    markChanged();
}

void wndMessage::txtPOP3Password_TextChange(TextFieldUndo *)
{
    markChanged();
}

void wndMessage::popPOP3Encryption_Change(PopupMenuTVX *)
{
    markChanged();
}

void wndMessage::txtPOP3Username_TextChange(TextFieldUndo *)
{
    markChanged();
}

void wndMessage::txtMailScopeRangeStart_TextChange(TextFieldUndo *)
{
    markChanged();
}

void wndMessage::txtMailScopeRangeEnd_TextChange(TextFieldUndo *)
{
    markChanged();
}

void wndMessage::cmbMailScopeStatusFilter_TextChanged(ComboBoxUndo *)
{
    markChanged();
}

void wndMessage::txtMailingScopeMsgsPerSMTPConnection_TextChange(TextFieldUndo *)
{
    markChanged();
}

void wndMessage::txtMailingPauseBeforeNextConnection_TextChange(TextFieldUndo *)
{
    markChanged();
}

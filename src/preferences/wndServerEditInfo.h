// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/dialogs/DialogWindowTVX.h"

class PopupMenuTVX;
class QLabel;
class QPushButton;
class TextFieldUndo;

// The dialog "Server Information": one of the user's own SMTP or POP3
// accounts, new or to be edited. Modify stores the account itself (in its
// list, stored at once) and every open window reloads its server lists;
// the opener reads nothing back. It is application-modal without blocking
// its opener, and is deleted when it closes.
//
// Where no keyring answers, the first editor of the run says, below the
// password, that passwords are kept in the settings file instead.
class wndServerEditInfo : public DialogWindowTVX
{
    Q_OBJECT

public:
    explicit wndServerEditInfo(QWidget *parent = nullptr);

    // Fills the dialog for a new account (pos -1: the default port of the
    // kind, no encryption, empty fields) or for the account at pos of the
    // SMTP or POP3 list. The undo history of every field starts from the
    // text set here.
    void DoControlSetup(qint32 pos, bool isSMTP);

    // The connection encryption rows, tagged with their codes -1 to 3.
    static const QList<QPair<QString, qint32>> &encryptionRows();

    TextFieldUndo *txtServer() const { return m_server; }
    QLabel *lblSmallInfo(qint32 index) const;
    TextFieldUndo *txtPort() const { return m_port; }
    TextFieldUndo *txtPassword() const { return m_password; }
    PopupMenuTVX *popEncryption() const { return m_encryption; }
    TextFieldUndo *txtUsername() const { return m_username; }
    QPushButton *btnModify() const { return m_modify; }
    QPushButton *btnCancel() const { return m_cancel; }
    TextFieldUndo *txtName() const { return m_name; }
    // The keyring notice; nil when this editor does not show it.
    QLabel *lblKeyringNotice() const { return m_keyringNotice; }

private:
    wndServerEditInfo(bool keyringNotice, QWidget *parent);
    void CreateControls(bool keyringNotice);
    TextFieldUndo *addField(const QString &name, const QRect &rect);
    void btnModify_Action();
    void btnCancel_Action();

    qint32 ResponsibleUID = -1;
    bool ServerIsSMTP = false;

    TextFieldUndo *m_name = nullptr;
    TextFieldUndo *m_server = nullptr;
    TextFieldUndo *m_port = nullptr;
    PopupMenuTVX *m_encryption = nullptr;
    TextFieldUndo *m_username = nullptr;
    TextFieldUndo *m_password = nullptr;
    QPushButton *m_modify = nullptr;
    QPushButton *m_cancel = nullptr;
    QLabel *m_keyringNotice = nullptr;
};

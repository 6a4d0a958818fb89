// SPDX-License-Identifier: GPL-3.0-or-later
#include "preferences/wndServerEditInfo.h"

#include "platform/gui/SystemLook.h"
#include "platform/keyring/Keyring.h"
#include "preferences/ServerAccountStore.h"
#include "ui/text/PopupMenuTVX.h"
#include "ui/text/TextFieldUndo.h"

#include <QLabel>
#include <QPushButton>

namespace {
// One object name shared by all six caption labels, each with its own index from 0 to 5;
// lblSmallInfo finds a caption by this name and its index.
const QString kSmallInfo = QStringLiteral("lblSmallInfo");
// Written into txtPort for a new account of the SMTP list.
constexpr qint32 kSMTPPort = 25;
// Written into txtPort for a new account of the POP3 list.
constexpr qint32 kPOP3Port = 110;
// Added to both the window height and the top of the button row when the notice is shown, so the
// 36-high notice fits between the password field and the buttons: the window grows from 304 to 348
// and the buttons move from 268 to 312.
constexpr qint32 kNoticeHeight = 44;

// Told once a run: the first editor says it, later ones do not repeat it.
bool keyringNoticeDue()
{
    // A function-local static, so there is one flag for the whole run and every editor shares it.
    static bool told = false;
    // While a keyring answers, told stays false and each new editor asks again; once the notice
    // has been due, later editors skip the check.
    if (told || Keyring::isAvailable())
        return false;
    told = true;
    return true;
}
} // namespace

// The flag is settled before the delegated constructor runs, because the window's height given to
// the base class depends on it.
wndServerEditInfo::wndServerEditInfo(QWidget *parent)
    : wndServerEditInfo(keyringNoticeDue(), parent)
{
}

// The same flag sets the height here and the layout in CreateControls, so the two always agree.
wndServerEditInfo::wndServerEditInfo(bool keyringNotice, QWidget *parent)
    : DialogWindowTVX(fw::FrameType::MovableModal, QSize(357, 304 + (keyringNotice ? kNoticeHeight : 0)), parent)
{
    setObjectName(QStringLiteral("wndServerEditInfo"));
    setWindowTitle(tr("Server Information"));
    // The user works in no other window meanwhile, yet the opener goes on:
    // the dialog stores its account itself, and goes when it closes.
    setWindowModality(Qt::ApplicationModal);
    // Qt deletes the dialog once it is closed, so a pointer the opener keeps to it dangles after
    // close.
    setAttribute(Qt::WA_DeleteOnClose, true);
    // Called with the flag passed to this constructor, so the controls match the height already
    // given to the base class.
    CreateControls(keyringNotice);
}

// Built on the first call and shared afterwards; DoControlSetup adds these rows in this order,
// each tagged with its code, and Modify reads the code back from the selected row's tag.
const QList<QPair<QString, qint32>> &wndServerEditInfo::encryptionRows()
{
    static const QList<QPair<QString, qint32>> rows{
        {QStringLiteral("None"), -1},
        {QStringLiteral("Security Socket Layer Version 2"), 0},
        {QStringLiteral("SSLv3 with SSLv2 support"), 1},
        {QStringLiteral("Security Socket Layer Version 3"), 2},
        {QStringLiteral("Transport Layer Security"), 3},
    };
    return rows;
}

TextFieldUndo *wndServerEditInfo::addField(const QString &name, const QRect &rect)
{
    // Parented to the content area, so the window owns and deletes the field.
    return place(new TextFieldUndo(contentArea()), name, rect);
}

void wndServerEditInfo::CreateControls(bool keyringNotice)
{
    addSmallInfoLabel(kSmallInfo, 0, tr("Nickname"), QRect(20, 10, 317, 16));
    m_name = addField(QStringLiteral("txtName"), QRect(20, 28, 317, 24));
    addSmallInfoLabel(kSmallInfo, 1, tr("Server"), QRect(20, 60, 253, 16));
    addSmallInfoLabel(kSmallInfo, 2, tr("Port"), QRect(285, 60, 52, 16));
    m_server = addField(QStringLiteral("txtServer"), QRect(20, 78, 253, 24));
    m_port = addField(QStringLiteral("txtPort"), QRect(285, 78, 52, 24));
    // Five characters are enough for any port number up to 65535.
    m_port->setLimitText(5);
    m_port->setMaskText(QStringLiteral("#####"));
    addSmallInfoLabel(kSmallInfo, 3, tr("Connection Encryption"), QRect(20, 110, 240, 16));
    m_encryption = place(new PopupMenuTVX(contentArea()), QStringLiteral("popEncryption"), QRect(20, 128, 240, 26));
    addSmallInfoLabel(kSmallInfo, 4, tr("Username"), QRect(20, 162, 317, 16));
    m_username = addField(QStringLiteral("txtUsername"), QRect(20, 180, 317, 24));
    addSmallInfoLabel(kSmallInfo, 5, tr("Password"), QRect(20, 212, 317, 16));
    m_password = addField(QStringLiteral("txtPassword"), QRect(20, 230, 317, 24));
    m_password->setPassword(true);
    // The button row's top without the notice; it moves down by kNoticeHeight when the notice is
    // shown.
    qint32 buttonsTop = 268;
    if (keyringNotice) {
        m_keyringNotice = place(new QLabel(tr("No keyring is available; the password is kept in Quillmarsh's "
                                              "settings file, obscured but not encrypted."),
                                           contentArea()),
                                QStringLiteral("lblKeyringNotice"), QRect(20, 262, 317, 36));
        m_keyringNotice->setFont(SystemLook::font(QStringLiteral("SmallSystem"), 0));
        m_keyringNotice->setTextFormat(Qt::PlainText);
        m_keyringNotice->setWordWrap(true);
        m_keyringNotice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        buttonsTop += kNoticeHeight;
    }

    m_cancel = addPushButton(QStringLiteral("btnCancel"), tr("Cancel"), QRect(165, buttonsTop, 80, 24));
    m_modify = addPushButton(QStringLiteral("btnModify"), tr("Modify"), QRect(257, buttonsTop, 80, 24));
    // Registers the buttons with the dialog base class as its cancel and default buttons.
    setCancelButton(m_cancel);
    setDefaultButton(m_modify);
    connect(m_modify, &QPushButton::clicked, this, &wndServerEditInfo::btnModify_Action);
    connect(m_cancel, &QPushButton::clicked, this, &wndServerEditInfo::btnCancel_Action);

    // Tab follows the fields from top to bottom, then Cancel and Modify in their left-to-right
    // order.
    setTabOrder(m_name, m_server);
    setTabOrder(m_server, m_port);
    setTabOrder(m_port, m_encryption);
    setTabOrder(m_encryption, m_username);
    setTabOrder(m_username, m_password);
    setTabOrder(m_password, m_cancel);
    setTabOrder(m_cancel, m_modify);
}

QLabel *wndServerEditInfo::lblSmallInfo(qint32 index) const
{
    // qobject_cast gives nullptr when the control found under this name and index is not a QLabel.
    return qobject_cast<QLabel *>(_ControlByNameIndex(kSmallInfo, index));
}

void wndServerEditInfo::DoControlSetup(qint32 pos, bool isSMTP)
{
    // Rows are appended, not replaced, so this runs once per dialog; a second call would list
    // every row twice.
    for (const auto &[caption, code] : encryptionRows())
        m_encryption->AddRowWithTagTVX(caption, code, nullptr, false);
    const ServerAccountStore::Kind kind = isSMTP ? ServerAccountStore::Kind::SMTP : ServerAccountStore::Kind::POP3;
    const QList<ServerAuthInfoRef> &list = ServerAccountStore::accounts(kind);
    // Any position outside the list, -1 included, opens the dialog on a new account.
    if (pos < 0 || pos >= list.size()) {
        m_encryption->SetPopupSelectionTVX(-1, true, -1, true);
        m_port->setText(QString::number(isSMTP ? kSMTPPort : kPOP3Port));
        // -1 is handed on as UniqueID by Modify and marks the account as new.
        ResponsibleUID = -1;
    } else {
        const ServerAuthInfo &account = *list.at(pos);
        // An unknown code shows as "None", and is stored so on Modify.
        m_encryption->SetPopupSelectionTVX(account.Encryption, true, -1, true);
        m_server->setText(account.Server);
        m_port->setText(QString::number(account.Port));
        m_username->setText(account.Username);
        m_password->setText(account.Password);
        m_name->setText(account.Name);
        ResponsibleUID = account.UniqueID;
    }
    // Kept for Modify, which stores into the list of the same kind.
    ServerIsSMTP = isSMTP;
    // Runs after every field is filled, so undo never takes a field back to empty.
    ResetUndo();
}

void wndServerEditInfo::btnModify_Action()
{
    // A new object is built from the fields and handed to the store; the listed account read by
    // DoControlSetup is not changed here.
    auto account = std::make_shared<ServerAuthInfo>();
    const qint32 row = m_encryption->ListIndex();
    // With no selected row the stored code is -1, the same as "None"; with the row "Transport
    // Layer Security" its tag gives 3.
    account->Encryption = row >= 0 ? m_encryption->RowTag(row).toInt() : -1;
    account->Name = m_name->text();
    account->Password = m_password->text();
    // Digits only, at most five; an empty field is port 0.
    account->Port = m_port->text().toInt();
    account->Server = m_server->text();
    account->Username = m_username->text();
    // The id read in DoControlSetup, or -1 for a new account, tells the store which account this
    // edit is for.
    account->UniqueID = ResponsibleUID;
    ServerAccountStore::storeEdited(ServerIsSMTP ? ServerAccountStore::Kind::SMTP : ServerAccountStore::Kind::POP3,
                                    account);
    // Closing deletes the dialog, so nothing runs on its members after this.
    close();
}

void wndServerEditInfo::btnCancel_Action()
{
    // Nothing is stored; closing also deletes the dialog.
    close();
}

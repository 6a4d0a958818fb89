// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/SmartFolderItemTVX.h"
#include "model/QMAddressList.h"

#include <QList>
#include <QPair>
#include <QString>

struct MessageDocument;

// What the checks before a delivery read of the message window, as its
// controls hold it at that moment (unsaved edits count). The window fills
// one when "Deliver Mail" or "Deliver Message..." is chosen; each member
// names the control it comes from. Numbers stay the field texts as typed.
struct DeliverySnapshot
{
    bool IncludePlainText = false;  // chkIncludePlainText
    bool IncludeStyledText = false; // chkIncludeStyledText
    bool StyledModeVisual = true;   // radStyledMode: button 0 ("Visually") on
    QString MessagePlainText;       // txtMessagePlainText
    QString MessageVisualText;      // txtMessageVisualHTML's text, styles aside
    QString MessageCodedHTML;       // txtMessageCodedHTML

    QString BCC;           // txtBCC
    QString CC;            // txtCC
    QString ReplyTo;       // txtReplyTo
    QString ReturnPath;    // txtReturnPath
    QString ReturnReceipt; // txtReturnReceipt
    // lstAdditionalHeaders: cell 0 (the key) and cell 1 of each row.
    QList<QPair<QString, QString>> AdditionalHeaders;

    // The window's AddressLists (the live lists: the checks mark their
    // records) and its current list ids, -1 for none.
    QList<QMAddressListRef> AddressLists;
    qint32 CurrentRecipientListID = -1;
    qint32 CurrentSenderListID = -1;

    bool MailScopeStatusFilterEnabled = false; // chkMailScopeStatusFilter
    QString MailScopeStatusFilter;             // cmbMailScopeStatusFilter's text
    bool MailScopeRangeLimit = false;          // chkMailScopeRangeLimit
    QString MailScopeRangeStart;               // txtMailScopeRangeStart
    QString MailScopeRangeEnd;                 // txtMailScopeRangeEnd
    bool MailScopeRangeUnlimitedEnd = false;   // chkMailScopeRangeUnlimitedEnd

    // lstMessageAttachments' row tags, in row order.
    QList<SmartFolderItemRef> Attachments;

    QString SMTPServer; // cmbSMTPServer's text
    QString SMTPPort;   // txtSMTPPort

    // The same values taken from a document made of the window's controls.
    static DeliverySnapshot fromDocument(const MessageDocument &document);
};

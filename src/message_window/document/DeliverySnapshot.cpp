// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_window/document/DeliverySnapshot.h"

#include "message_window/document/MessageDocument.h"

DeliverySnapshot DeliverySnapshot::fromDocument(const MessageDocument &document)
{
    // Only the values the delivery checks read are copied; the subject, the POP3 settings and the
    // other design fields stay behind.
    DeliverySnapshot snapshot;
    snapshot.IncludePlainText = document.IncludePlainText;
    snapshot.IncludeStyledText = document.IncludeStyledText;
    snapshot.StyledModeVisual = document.StyledModeVisual;
    snapshot.MessagePlainText = document.MessagePlainText;
    // The visual editor is reduced to its text(), so the content check tests only whether that
    // text is empty.
    snapshot.MessageVisualText = document.MessageVisualHTML.text();
    snapshot.MessageCodedHTML = document.MessageCodedHTML;
    snapshot.BCC = document.BCC;
    snapshot.CC = document.CC;
    snapshot.ReplyTo = document.ReplyTo;
    snapshot.ReturnPath = document.ReturnPath;
    snapshot.ReturnReceipt = document.ReturnReceipt;
    snapshot.AdditionalHeaders = document.AdditionalHeaders;
    // Copying the QList copies the shared references and not the lists, so the recipient pass
    // marks the document's own records.
    snapshot.AddressLists = document.AddressLists;
    snapshot.CurrentRecipientListID = document.CurrentRecipientListID;
    snapshot.CurrentSenderListID = document.CurrentSenderListID;
    snapshot.MailScopeStatusFilterEnabled = document.MailScopeStatusFilterEnabled;
    snapshot.MailScopeStatusFilter = document.MailScopeStatusFilter;
    snapshot.MailScopeRangeLimit = document.MailScopeRangeLimit;
    snapshot.MailScopeRangeStart = document.MailScopeRangeStart;
    snapshot.MailScopeRangeEnd = document.MailScopeRangeEnd;
    snapshot.MailScopeRangeUnlimitedEnd = document.MailScopeRangeUnlimitedEnd;
    snapshot.Attachments = document.Attachments;
    // Of the SMTP settings, only the server and the port text are taken; the port stays a string
    // until checkServer reads it.
    snapshot.SMTPServer = document.SMTP.Server;
    snapshot.SMTPPort = document.SMTP.Port;
    return snapshot;
}

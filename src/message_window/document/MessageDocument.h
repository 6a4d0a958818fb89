// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FWDate.h"
#include "files/SmartFolderItemTVX.h"
#include "merge/MessageDesign.h"
#include "message_window/document/StyledBody.h"
#include "model/QMAddressList.h"
#include "model/QMVariableList.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// The settings of one mail server of the Deliver pane, as typed.
struct MessageServerSettings
{
    // The host name (cmbSMTPServer, cmbPOP3Server).
    QString Server;
    // The port field's text (txtSMTPPort, txtPOP3Port): stored as typed, read
    // back as the decimal form of the number it starts with.
    QString Port;
    // The encryption pop-up's row tag: -1 none, 0 to 3 the TLS choices.
    qint32 Encryption = -1;
    QString Username;
    // Kept as typed while the document is open; the file holds it enciphered.
    QString Password;

    static MessageServerSettings withPort(const QString &port)
    {
        MessageServerSettings settings;
        settings.Port = port;
        return settings;
    }
};

// Everything a message document holds: the message design, the delivery
// settings, the attachments, the extra headers and every address and
// variable list. The message window fills its controls from one and makes
// one from its controls to save; the defaults are those a document reads
// when an element is missing. Each member names the control it belongs to.
struct MessageDocument
{
    // ---- message design
    bool IncludePlainText = true;  // chkIncludePlainText
    bool IncludeStyledText = true; // chkIncludeStyledText
    bool StyledModeVisual = true;  // radStyledMode: button 0 ("Visually") on, else "Coded HTML"
    bool RandomSender = false;     // chkRandomSender
    QString Subject;               // txtSubject
    QString Priority;              // popPriority's row tag: "1", "2", "", "4", "5"
    QString MessageType;           // popType's row tag: "", "bulk", "first-class", ...
    // radAttachmentMode: the button that is on (0 every attachment, 1 one at
    // random, 2 one in turn), -1 when none is.
    qint32 AttachmentMode = 0;
    QString CC;            // txtCC
    QString BCC;           // txtBCC
    QString ReturnPath;    // txtReturnPath
    QString ReplyTo;       // txtReplyTo
    QString ReturnReceipt; // txtReturnReceipt

    QString MessageCodedHTML;                                        // txtMessageCodedHTML
    QString MessagePlainText;                                        // txtMessagePlainText
    QColor MessageVisualHTMLBackgroundColor = QColor(255, 255, 255); // txtMessageVisualHTML's background
    StyledBody MessageVisualHTML;                                    // txtMessageVisualHTML's styled text

    // lstMessageAttachments' row tags, in row order.
    QList<SmartFolderItemRef> Attachments;
    // lstAdditionalHeaders: cell 0 (the header name) and cell 1 of each row.
    QList<QPair<QString, QString>> AdditionalHeaders;

    // ---- delivery settings
    MessageServerSettings SMTP = MessageServerSettings::withPort(QStringLiteral("25"));
    MessageServerSettings POP3 = MessageServerSettings::withPort(QStringLiteral("110"));
    bool MailScopeStatusFilterEnabled = false;                        // chkMailScopeStatusFilter
    QString MailScopeStatusFilter;                                    // cmbMailScopeStatusFilter's text
    bool MailScopeRangeLimit = false;                                 // chkMailScopeRangeLimit
    QString MailScopeRangeStart = QStringLiteral("25");               // txtMailScopeRangeStart
    QString MailScopeRangeEnd = QStringLiteral("1000");               // txtMailScopeRangeEnd
    bool MailScopeRangeUnlimitedEnd = true;                           // chkMailScopeRangeUnlimitedEnd
    bool MailingScopeLimitMsgsPerSMTPConnection = false;              // chkMailingScopeLimitMsgsPerSMTPConnection
    QString MailingScopeMsgsPerSMTPConnection = QStringLiteral("25"); // txtMailingScopeMsgsPerSMTPConnection
    bool SupportUTF8 = false;                                         // chkSupportUTF8
    bool PauseBeforeNextConnectionEnabled = false;                    // chkMailingPauseBeforeNextConnection
    QString PauseBeforeNextConnectionDuration = QStringLiteral("60"); // txtMailingPauseBeforeNextConnection
    std::optional<FWDate> DateLastDelivered;                          // the window's DateLastDelivered

    // ---- lists
    // The window's AddressLists and VariableLists in sidebar row order. The
    // document shares the lists, it does not copy them. A document read from
    // a file numbers them 1, 2, 3 ... in file order.
    QList<QMAddressListRef> AddressLists;
    QList<QMVariableListRef> VariableLists;
    // The UniqueID of the recipient and the sender list, -1 for none; a
    // number that names no list of AddressLists is stored as none.
    qint32 CurrentRecipientListID = -1;
    qint32 CurrentSenderListID = -1;

    // A new mailing: the read defaults, the lists "My Recipients" (the
    // recipient list, id 1), "My Senders" (the sender list, id 2) and "My
    // Variable List" (id 1), and the coded HTML template.
    static MessageDocument newDocument();

    // The editor a window opens on: 2 (Plain Text) when a plain body is
    // included and not empty, else 0 (Visual HTML) in visual mode, else 1
    // (Coded HTML).
    qint32 initialViewMode() const;

    // What a merge engine is made from, taken from this document; the
    // styled text is the given document (the visual editor's, or one the
    // caller filled from MessageVisualHTML), which must outlive the call
    // that makes the engine.
    MessageDesign messageDesign(const QTextDocument *styledText) const;
};

namespace MessageDocumentTexts {

// The coded HTML body a new document starts with; a coded body equal to it
// counts as empty when a delivery is checked.
inline constexpr char16_t kCodedHTMLTemplate[] =
    u"<html>\n<head>\n<title>Quillmarsh Mailing</title>\n</head>\n\n<body>\n</body>\n</html>";

// The rows of the pop-ups whose tags the document stores, in row order.
struct PopupRow
{
    const char16_t *text;
    const char16_t *tag;
};
inline constexpr PopupRow kPriorityRows[] = {
    {u"Highest", u"1"}, {u"High", u"2"}, {u"Normal", u""}, {u"Low", u"4"}, {u"Lowest", u"5"}};
inline constexpr PopupRow kMessageTypeRows[] = {
    {u"Normal", u""},   {u"Bulk", u"bulk"}, {u"First-Class", u"first-class"},
    {u"Junk", u"junk"}, {u"List", u"list"}, {u"Special", u"special-delivery"}};
struct EncryptionRow
{
    const char16_t *text;
    qint32 tag;
};
inline constexpr EncryptionRow kEncryptionRows[] = {{u"None", -1},
                                                    {u"Security Socket Layer Version 2", 0},
                                                    {u"SSLv3 with SSLv2 support", 1},
                                                    {u"Security Socket Layer Version 3", 2},
                                                    {u"Transport Layer Security", 3}};

// "Last Delivery: " and the date's abbreviated date and short time, or
// "Last Delivery: Never".
QString lastDeliveryText(const std::optional<FWDate> &date);

} // namespace MessageDocumentTexts

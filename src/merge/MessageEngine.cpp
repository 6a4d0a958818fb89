// SPDX-License-Identifier: GPL-3.0-or-later
#include "merge/MessageEngine.h"

#include "core/GlobalMethods.h"
#include "core/UniversalExtension.h"
#include "merge/MergeToken.h"
#include "model/MailAddresses.h"
#include "platform/mail/EmailHeaders.h"
#include "platform/mail/EncodedWords.h"
#include "platform/mail/MailAddress.h"
#include "platform/mail/TransferEncoding.h"
#include "platform/system/FWErrors.h"

#include <QTextDocument>

#include <algorithm>

namespace {

// The radio buttons of the message window stand in the order "all",
// "one at random", "one in turn"; the engine counts "all", "in turn",
// "at random".
qint32 attachmentModeOf(int button)
{
    switch (button) {
    case 1:
        return 2;
    case 2:
        return 1;
    default:
        return 0;
    }
}

// Draws from the shared generator; start-up creates it, and an engine made
// before that (a test, a benchmark) creates it here.
qint32 drawInRange(qint32 low, qint32 high)
{
    if (!GlobalMethods::MasterRandom())
        GlobalMethods::createMasterRandom();
    return GlobalMethods::MasterRandom()->InRange(low, high);
}

// Without the UTF-8 option, header texts are ISO-8859-1 wherever it holds
// them; a character it lacks takes UTF-8 rather than a "?".
const QString kLatin1 = QStringLiteral("ISO-8859-1");

} // namespace

MessageEngine::MessageEngine(const MessageDesign &design, QMAddressListRef senders, QMAddressListRef recipients,
                             QTextDocument *field)
    : txtTemporaryStyledField(field)
{
    if (txtTemporaryStyledField)
        txtTemporaryStyledField->setUndoRedoEnabled(false);
    xVarLists = design.VariableLists;
    AttachmentMode = attachmentModeOf(design.AttachmentModeButton);
    loadAttachments(design.AttachmentFiles);
    xRecipListRef = std::move(recipients);
    xSendListRef = std::move(senders);
    Priority = design.PriorityTag;
    Precedence = design.TypeTag;
    AddressReplyTo = design.AddressReplyTo;
    AddressReturnPath = design.AddressReturnPath;
    AddressReturnReceiptTo = design.AddressReturnReceiptTo;
    AddressBCC = design.AddressBCC;
    AddressCC = design.AddressCC;
    Subject = design.Subject;
    SupportUTF8 = design.SupportUTF8;
    MessagePlainText = design.MessagePlainText;
    MessageStyledText.reset(design.MessageStyledText ? design.MessageStyledText->clone() : new QTextDocument());
    MessageCodedHTML = design.MessageCodedHTML;
    MessageBackColor = design.MessageBackColor;
    IncludePlainText = design.IncludePlainText;
    IncludeStyledText = design.IncludeStyledText;
    StyledModeVisualHTML = design.StyledModeVisualHTML;
    RandomSender = design.RandomSender;
    // After SupportUTF8: the values are encoded once, under the option as it
    // is now.
    for (const auto &[name, value] : design.AdditionalHeaders) {
        HeaderNames.append(name);
        HeaderValues.append(EncodeForMessage(true, value, name));
    }
}

MessageEngine::~MessageEngine() = default;

void MessageEngine::loadAttachments(const QList<FolderItem> &files)
{
    for (const FolderItem &file : files) {
        EmailAttachment attachment;
        QString error;
        if (file.isNull() || !file.exists() || file.isFolder()) {
            error = file.isNull() ? QStringLiteral("An attachment file could not be found.")
                                  : QStringLiteral("The attachment file \"%1\" could not be found.").arg(file.path());
        } else if (!attachment.loadFromFile(file.path(), &error)) {
            error = QStringLiteral("The attachment file \"%1\" could not be read: %2").arg(file.path(), error);
        } else {
            error.clear();
        }
        attachment.setMIMEType(QStringLiteral("application/octet-stream"));
        attachment.setContentEncoding((error.isEmpty() ? QStringLiteral("Base64") : QString()) +
                                      QStringLiteral("\nContent-ID: <") + MergeToken::contentIdOf(attachment.Name()) +
                                      QLatin1Char('>'));
        if (!error.isEmpty()) {
            m_brokenAttachments.insert(Attachments.size(), error);
            AttachmentErrors.append(error);
        }
        Attachments.append(attachment);
    }
}

void MessageEngine::addAttachments(QMEMailMessage &message)
{
    const qint32 count = qint32(Attachments.size());
    if (count == 0)
        return;
    QList<qsizetype> chosen;
    switch (AttachmentMode) {
    case 0:
        for (qsizetype i = 0; i < count; ++i)
            chosen.append(i);
        break;
    case 2:
        Position_Attachment = drawInRange(0, count - 1);
        chosen.append(Position_Attachment);
        break;
    case 1:
        Position_Attachment = Position_Attachment == count - 1 ? 0 : Position_Attachment + 1;
        // A position set from outside beyond the list starts the turn again.
        if (Position_Attachment < 0 || Position_Attachment >= count)
            Position_Attachment = 0;
        chosen.append(Position_Attachment);
        break;
    default:
        return;
    }
    for (const qsizetype index : chosen) {
        // An empty part in place of the file would go out as if all were
        // well.
        if (m_brokenAttachments.contains(index))
            throw IOException(m_brokenAttachments.value(index));
        message.AddAttachment(Attachments.at(index));
    }
}

const QMContactEntry &MessageEngine::nextSender()
{
    const qint32 count = xSendListRef ? qint32(xSendListRef->Records.size()) : 0;
    if (count == 0)
        throw NilObjectException(QStringLiteral("The sender list holds no sender."));
    if (RandomSender)
        Position_Sender = drawInRange(0, count - 1);
    else
        Position_Sender = Position_Sender < count - 1 ? Position_Sender + 1 : 0;
    // A position set from outside beyond the list starts the turn again.
    if (Position_Sender < 0 || Position_Sender >= count)
        Position_Sender = 0;
    return *xSendListRef->Records.at(Position_Sender);
}

QMEMailMessage MessageEngine::CreateMessageForRecord(const QMContactEntry &recipient, const QString &address)
{
    QMEMailMessage message;
    addAttachments(message);
    EmailHeaders &headers = message.Headers();
    if (!Precedence.isEmpty())
        headers.AddHeader(QStringLiteral("Precedence"), Precedence);
    if (!Priority.isEmpty())
        headers.AddHeader(QStringLiteral("X-Priority"), Priority);
    for (qsizetype i = 0; i < HeaderNames.size(); ++i)
        headers.AddHeader(HeaderNames.at(i), HeaderValues.value(i));
    if (!AddressReplyTo.isEmpty())
        headers.SetHeader(QStringLiteral("Reply-To"), EncodeAddressForMessage(AddressReplyTo));
    if (!AddressReturnPath.isEmpty())
        headers.SetHeader(QStringLiteral("Return-Path"), EncodeAddressForMessage(AddressReturnPath));
    if (!AddressReturnReceiptTo.isEmpty())
        headers.SetHeader(QStringLiteral("Return-Receipt-To"), EncodeAddressForMessage(AddressReturnReceiptTo));

    const QMContactEntry &sender = nextSender();
    message.AddRecipient(EncodeAddressForMessage(
        Engine::ParseMessageAddress(address, recipient.FirstName, recipient.LastName, recipient.CompanyName, false)));
    if (!AddressBCC.isEmpty())
        message.AddBCCRecipient(EncodeAddressForMessage(AddressBCC));
    if (!AddressCC.isEmpty())
        message.AddCCRecipient(EncodeAddressForMessage(AddressCC));
    message.setFromAddress(EncodeAddressForMessage(Engine::ParseMessageAddress(
        sender.EMailAddress, sender.FirstName, sender.LastName, sender.CompanyName, false)));

    // The placeholders first, then the encoding: a value never ends up
    // inside an encoded word it did not belong to, nor a placeholder out of
    // the expansion's sight.
    if (!Subject.isEmpty())
        message.setSubject(EncodeForMessage(true, ProcessDynamics(Subject, sender, recipient, address, false),
                                            QStringLiteral("Subject")));
    if (IncludePlainText) {
        message.setBodyPlainText(UniversalExtension::WordWrapTVX(
            ProcessDynamics(MessagePlainText, sender, recipient, address, false), 72, QStringLiteral("\r\n")));
    }
    if (IncludeStyledText) {
        if (StyledModeVisualHTML) {
            ProcessDymamicsStyled_Initialize(sender, recipient, address);
            message.setBodyHTML(ProcessDymamicsStyled_GetHTML(sender, recipient));
        } else {
            message.setBodyHTML(ProcessDynamics(MessageCodedHTML, sender, recipient, address, true));
        }
    }
    message.setParentRecordUID(recipient.UniqueID);
    return message;
}

QString MessageEngine::EncodeForMessage(bool header, const QString &text, const QString &fieldName) const
{
    const QString line = EmailHeaders::unfold(text);
    if (SupportUTF8 && !header)
        return TransferEncoding::encodeQuotedPrintable(QStringView(line));
    // "Name: " and the word within the 78 characters a line should keep to;
    // a word that does not fit would be folded onto a line of its own, and
    // the blank before it read as part of the text.
    const int room = fieldName.isEmpty() ? EncodedWords::kMaxWordLength : int(78 - fieldName.size() - 2);
    return EncodedWords::encodeText(line, std::clamp(room, 20, int(EncodedWords::kMaxWordLength)),
                                    SupportUTF8 ? QStringLiteral("UTF-8") : kLatin1);
}

QString MessageEngine::EncodeAddressForMessage(const QString &text) const
{
    const QString line = EmailHeaders::unfold(text);
    // The whole text, every address of it, as the writer would send it, with
    // the names ISO-8859-1 holds in that charset.
    if (!SupportUTF8)
        return MailAddress::encodeForHeader(line, kLatin1);
    const qsizetype close = line.indexOf(QLatin1Char('>'));
    if (close < 0)
        return line;
    const qsizetype open = Engine::addressOpening(line);
    QString address;
    if (open >= 0) {
        address = line.sliced(open + 1);
        address.truncate(address.indexOf(QLatin1Char('<')) >= 0 ? address.indexOf(QLatin1Char('<')) : address.size());
        address.truncate(address.indexOf(QLatin1Char('>')) >= 0 ? address.indexOf(QLatin1Char('>')) : address.size());
    }
    QString name = open >= 0 ? line.first(open) : line;
    name = name.remove(QLatin1Char('"')).trimmed();
    if (name.isEmpty())
        return QLatin1Char('<') + address + QLatin1Char('>');
    return MailAddress::quoteDisplayName(name) + QStringLiteral(" <") + address + QLatin1Char('>');
}

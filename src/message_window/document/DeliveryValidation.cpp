// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_window/document/DeliveryValidation.h"

#include "core/FrameworkText.h"
#include "message_window/document/AttachmentFiles.h"
#include "message_window/document/MessageDocument.h"
#include "message_window/document/RecipientPass.h"
#include "model/MailAddresses.h"
#include "platform/mail/MessageWriter.h"

#include <algorithm>
#include <cmath>

namespace DeliveryValidation {

namespace {

const QString kDesignListAdvice = QStringLiteral("Select a recipient list in the Design pane.");
const QString kSenderListAdvice = QStringLiteral("Select a sender list in the Design pane.");
// This advice follows each failure of the mailing scope range.
const QString kScopeAdvice = QStringLiteral("Optionally, disable the mailing scope.");
const QString kProviderAdvice =
    QStringLiteral("If you need assistance obtaining this information, please contact your internet service provider.");

// A plan holding a failure carries no lists, so ok() is false.
DeliveryPlan failed(const DeliveryFailure &failure)
{
    DeliveryPlan plan;
    plan.failure = failure;
    return plan;
}

DeliveryPlan failed(const QString &header, const QString &explanation)
{
    return failed(DeliveryFailure{header, explanation});
}

QString invalidHeaderAddress(const char *header)
{
    // For example, "BCC" gives "This message cannot be delivered as the BCC header had an invalid
    // e-mail address."
    return QStringLiteral("This message cannot be delivered as the ") + QLatin1String(header) +
           QStringLiteral(" header had an invalid e-mail address.");
}

// The value of a field that takes digits only; an empty field is 0.
qint64 fieldValue(const QString &text)
{
    const double value = FWText::Val(text);
    // A NaN result would make the cast below undefined, so it counts as 0.
    if (std::isnan(value))
        return 0;
    // Clamping to ±9e18, just inside the qint64 range, keeps the conversion defined for huge field
    // values.
    return qint64(std::clamp(value, -9.0e18, 9.0e18));
}

std::optional<DeliveryFailure> checkContent(const DeliverySnapshot &snapshot)
{
    // The checks run in a fixed order. With both kinds off, nothing else is looked at. A plain
    // body that is on and empty fails before the styled body is checked.
    if (!snapshot.IncludePlainText && !snapshot.IncludeStyledText) {
        return DeliveryFailure{
            QStringLiteral("Cannot deliver mail as no message content was flagged for inclusion."),
            QStringLiteral("Please go back to the Design pane and enable either or both Plain Text and Styled HTML "
                           "message content.")};
    }
    if (snapshot.IncludePlainText && snapshot.MessagePlainText.isEmpty()) {
        return DeliveryFailure{
            QStringLiteral("Cannot deliver mail as plain text content was flagged for inclusion but none was "
                           "specified."),
            QStringLiteral("Please go back to the Design pane and either disable the plain text option, or create "
                           "plain text message content.")};
    }
    // With styled text off, its editors' contents do not matter, even when empty.
    if (!snapshot.IncludeStyledText)
        return std::nullopt;
    if (snapshot.StyledModeVisual) {
        if (snapshot.MessageVisualText.isEmpty()) {
            return DeliveryFailure{
                QStringLiteral("Cannot deliver mail as Visual HTML content was flagged for inclusion but none was "
                               "specified."),
                QStringLiteral("Please go back to the Design pane and either disable the Visual HTML text option, or "
                               "create Visual HTML message content.")};
        }
        return std::nullopt;
    }
    const QString codedTemplate = QString::fromUtf16(MessageDocumentTexts::kCodedHTMLTemplate);
    // A coded body still equal to the new-document template counts as empty; the comparison
    // ignores letter case.
    if (snapshot.MessageCodedHTML.isEmpty() ||
        snapshot.MessageCodedHTML.compare(codedTemplate, Qt::CaseInsensitive) == 0) {
        return DeliveryFailure{
            QStringLiteral("Cannot deliver mail as Coded HTML content was flagged for inclusion but none was "
                           "specified."),
            QStringLiteral("Please go back to the Design pane and either disable the Coded HTML text option, or "
                           "create Coded HTML message content.")};
    }
    return std::nullopt;
}

std::optional<DeliveryFailure> checkHeaderAddresses(const DeliverySnapshot &snapshot)
{
    // The pairs refer to the snapshot's strings without copying them. Their order decides which
    // header is reported when more than one is invalid.
    const std::pair<const QString &, const char *> fields[] = {{snapshot.BCC, "BCC"},
                                                               {snapshot.CC, "CC"},
                                                               {snapshot.ReplyTo, "Reply-To"},
                                                               {snapshot.ReturnPath, "Return-Path"},
                                                               {snapshot.ReturnReceipt, "Return-Receipt"}};
    for (const auto &[text, header] : fields) {
        if (text.isEmpty())
            continue;
        // The explanation shows the address taken from the field, which may be empty, instead of
        // the text as typed.
        const QString address = Engine::GetEMailOnly(text);
        if (!Engine::HasEMailAddress(address))
            return DeliveryFailure{invalidHeaderAddress(header), address};
    }
    return std::nullopt;
}

// A key the message writer would drop (not a field name mail allows) is
// refused here too, so no header goes missing unnoticed.
bool validHeader(const QString &key, const QString &value)
{
    // The plain checks on spaces, colons and empty values run first; the message writer's
    // field-name rule is consulted only after they pass.
    return !key.isEmpty() && !key.contains(QLatin1Char(' ')) && !key.contains(QLatin1Char(':')) && !value.isEmpty() &&
           MessageWriter::isValidFieldName(key);
}

std::optional<DeliveryFailure> checkCustomHeaders(const DeliverySnapshot &snapshot)
{
    // A single bad row fails the whole list, and the message does not name the row.
    for (const auto &[key, value] : snapshot.AdditionalHeaders) {
        if (!validHeader(key, value)) {
            return DeliveryFailure{
                QStringLiteral("This message cannot be delivered as the custom headers specified are invalid."),
                QStringLiteral("Header keys must not be empty, contain spaces, or contain colons. Additionally, header "
                               "values must also not be empty.")};
        }
    }
    return std::nullopt;
}

QMAddressListRef listWithId(const QList<QMAddressListRef> &lists, qint32 uniqueId)
{
    // Null entries are skipped. When two lists share an id, the first one in sidebar order wins;
    // when none matches, the result is null.
    for (const QMAddressListRef &list : lists) {
        if (list && list->UniqueID == uniqueId)
            return list;
    }
    return nullptr;
}

std::optional<DeliveryFailure> checkRange(const DeliverySnapshot &snapshot, QMAddressList &recipients)
{
    const qint64 start = fieldValue(snapshot.MailScopeRangeStart);
    // Positions run from 0 to lastPosition. With 10 records, lastPosition is 9, so a start of 10
    // fails; an empty list gives -1, so any start of 0 or more fails.
    const qint64 lastPosition = qint64(recipients.Records.size()) - 1;
    qint64 end = lastPosition;
    if (!snapshot.MailScopeRangeUnlimitedEnd) {
        // The end field is tested before it is read, because fieldValue would quietly turn an
        // empty end into 0.
        if (snapshot.MailScopeRangeEnd.isEmpty()) {
            return DeliveryFailure{QStringLiteral("This message cannot be delivered as the mailing scope end number "
                                                  "was not specified."),
                                   kScopeAdvice};
        }
        end = fieldValue(snapshot.MailScopeRangeEnd);
        if (end < start) {
            return DeliveryFailure{QStringLiteral("This message cannot be delivered as the mailing scope start number "
                                                  "was greater than the end number."),
                                   kScopeAdvice};
        }
    }
    // An end past the last record is not refused here; only the start must fall inside the list.
    if (start > lastPosition) {
        return DeliveryFailure{QStringLiteral("This message cannot be delivered as the mailing scope start number was "
                                              "beyond the last item in the recipient list."),
                               kScopeAdvice};
    }
    // This runs after the recipient pass and narrows the marks that the pass set.
    RecipientPass::applyPositionRange(recipients, start, end);
    return std::nullopt;
}

std::optional<DeliveryFailure> checkAttachments(const DeliverySnapshot &snapshot)
{
    // Every attachment is checked, starting from the last row. The message is the same whichever
    // file fails.
    for (qsizetype i = snapshot.Attachments.size() - 1; i >= 0; --i) {
        // Unreadable counts as broken too: the delivery loads every file when
        // it starts and must not meet a broken one half-way.
        if (!AttachmentFiles::isUsable(snapshot.Attachments.at(i))) {
            return DeliveryFailure{QStringLiteral("This message cannot be delivered as one or more of the attachments "
                                                  "were invalid."),
                                   QStringLiteral("Please ensure all of the attachments for this message are not "
                                                  "broken.")};
        }
    }
    return std::nullopt;
}

std::optional<DeliveryFailure> checkServer(const DeliverySnapshot &snapshot)
{
    if (snapshot.SMTPServer.isEmpty()) {
        return DeliveryFailure{QStringLiteral("This message cannot be delivered as no SMTP server was specified."),
                               kProviderAdvice};
    }
    // A port text that reads as 0, including an empty one, counts as missing.
    if (fieldValue(snapshot.SMTPPort) == 0) {
        return DeliveryFailure{
            QStringLiteral("This message cannot be delivered as the SMTP server port was not specified."),
            kProviderAdvice + QStringLiteral(" For non-SSL connections, this is often 25.")};
    }
    return std::nullopt;
}

} // namespace

DeliveryPlan checkDelivery(const DeliverySnapshot &snapshot)
{
    // The checks that change no record come first, so a failure there leaves every list untouched.
    if (auto failure = checkContent(snapshot))
        return failed(*failure);
    if (auto failure = checkHeaderAddresses(snapshot))
        return failed(*failure);
    if (auto failure = checkCustomHeaders(snapshot))
        return failed(*failure);

    // The -1 test comes before the lookup, so "no list chosen" and "chosen list not found" give
    // different messages.
    if (snapshot.CurrentRecipientListID == -1)
        return failed(QStringLiteral("This message cannot be delivered as no recipient list was specified."),
                      kDesignListAdvice);
    const QMAddressListRef recipients = listWithId(snapshot.AddressLists, snapshot.CurrentRecipientListID);
    if (!recipients)
        return failed(QStringLiteral("This message cannot be delivered as the recipient list specified was missing."),
                      kDesignListAdvice);
    if (snapshot.CurrentSenderListID == -1)
        return failed(QStringLiteral("This message cannot be delivered as no sender list was specified."),
                      kSenderListAdvice);
    const QMAddressListRef senders = listWithId(snapshot.AddressLists, snapshot.CurrentSenderListID);
    if (!senders)
        return failed(QStringLiteral("This message cannot be delivered as the sender list specified was missing."),
                      kSenderListAdvice);

    // The pass marks the recipient records to mail and reports the first invalid address or the
    // number chosen; an invalid address fails before the count is looked at.
    const RecipientPass::Result pass = RecipientPass::chooseRecipients(
        *recipients, snapshot.MailScopeStatusFilterEnabled, snapshot.MailScopeStatusFilter);
    if (pass.invalidAddress)
        return failed(QStringLiteral("This message cannot be delivered as the record below had an invalid e-mail "
                                     "address."),
                      *pass.invalidAddress);
    // A pass with no invalid address can still choose nobody, for example when every record is
    // filtered out by status.
    if (pass.chosen == 0)
        return failed(QStringLiteral("This message cannot be delivered as there were no valid recipient e-mail "
                                     "addresses."),
                      QStringLiteral("Ensure the recipient list selected has at least one record with an e-mail "
                                     "address."));
    if (!RecipientPass::hasSenderAddress(*senders))
        return failed(QStringLiteral("This message cannot be delivered as there were no valid sender e-mail "
                                     "addresses."),
                      QStringLiteral("Ensure the sender list selected has at least one record with an e-mail "
                                     "address."));

    // The range is applied only after the pass, because it narrows the marks the pass has just
    // set.
    if (snapshot.MailScopeRangeLimit) {
        if (auto failure = checkRange(snapshot, *recipients))
            return failed(*failure);
    }
    if (auto failure = checkAttachments(snapshot))
        return failed(*failure);
    if (auto failure = checkServer(snapshot))
        return failed(*failure);

    // Success leaves failure empty and hands over the lists that were found, with the recipient
    // list's marks in place.
    DeliveryPlan plan;
    plan.recipientList = recipients;
    plan.senderList = senders;
    return plan;
}

} // namespace DeliveryValidation

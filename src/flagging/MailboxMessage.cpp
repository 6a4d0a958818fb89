// SPDX-License-Identifier: GPL-3.0-or-later
#include "flagging/MailboxMessage.h"

#include "flagging/AddressSearch.h"
#include "flagging/DeliveryReport.h"
#include "model/LocalPreferences.h"

namespace {

bool holds(const QString &text, const QString &find)
{
    return text.contains(find, Qt::CaseInsensitive);
}

} // namespace

bool MailboxMessage::ruleMatches(const MailboxRule &rule, const EmailMessage &message)
{
    if (rule.Find.isEmpty())
        return false;
    if (rule.Where.compare(QLatin1String("Sender"), Qt::CaseInsensitive) == 0)
        return holds(message.FromAddress(), rule.Find);
    if (rule.Where.compare(QLatin1String("Subject"), Qt::CaseInsensitive) == 0)
        return holds(message.Subject(), rule.Find);
    return holds(message.BodyEnriched(), rule.Find) || holds(message.BodyHTML(), rule.Find)
        || holds(message.BodyPlainText(), rule.Find);
}

void MailboxMessage::AssignType()
{
    MessageType = Unknown;
    if (!OriginalMessage)
        return;
    // A delay notice comes from the same mailer daemon, under much the same
    // subject, as a bounce: taken for one, it would flag a recipient whose
    // mail is still on its way and delete the notice from the server. Nor is
    // it anyone's request to unsubscribe, whatever the quoted mailing says.
    if (DeliveryReport::reportsNoFailure(*OriginalMessage))
        return;
    for (const MailboxRule &rule : std::as_const(LocalPreferences::xBounceRules)) {
        if (ruleMatches(rule, *OriginalMessage)) {
            MessageType = Bounce;
            return;
        }
    }
    for (const MailboxRule &rule : std::as_const(LocalPreferences::xUnsubscribeRules)) {
        if (ruleMatches(rule, *OriginalMessage)) {
            MessageType = Unsubscribe;
            return;
        }
    }
}

void MailboxMessage::FindAddress(const QSet<QString> &listAddresses)
{
    FoundEMail.clear();
    if (!OriginalMessage)
        return;
    const EmailMessage &message = *OriginalMessage;
    // A reply quoting the mailing holds the mailing's own sender before
    // anything else, and a bounce's human part may name the sender first: the
    // first address of the body is then the wrong one.
    if (MessageType == Bounce) {
        // A report that fails someone without naming whom is still a bounce
        // (a report that fails no one never gets here: it is no bounce), and
        // its human part is all that is left to name the recipient.
        FoundEMail = DeliveryReport::failedRecipient(message).toLower();
        if (!FoundEMail.isEmpty())
            return;
    } else if (MessageType == Unsubscribe) {
        const QString sender = message.FromAddress().toLower();
        if (!sender.isEmpty() && listAddresses.contains(sender)) {
            FoundEMail = sender;
            return;
        }
    }
    for (const QString &text : {message.BodyPlainText(), message.BodyHTML(), message.FromAddress(),
                                message.BodyEnriched()}) {
        const QString found = AddressSearch::firstMailboxAddress(text);
        if (!found.isEmpty()) {
            FoundEMail = found.toLower();
            return;
        }
    }
}

void MailboxMessage::ReleaseParts()
{
    if (OriginalMessage)
        OriginalMessage->Attachments().clear();
}

QString MailboxMessage::RawSourceText() const
{
    if (!OriginalMessage)
        return QString();
    const QByteArray raw = OriginalMessage->RawSource();
    return QByteArrayView(raw).isValidUtf8() ? QString::fromUtf8(raw) : QString::fromLatin1(raw);
}

QString MailboxMessage::typeWord(qint32 type)
{
    switch (type) {
    case Bounce:
        return QStringLiteral("Bounce");
    case Unsubscribe:
        return QStringLiteral("Unsubscribe");
    default:
        return QStringLiteral("Unknown");
    }
}

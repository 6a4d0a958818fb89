// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of the flagging readers: the scan of a returned-mail file and
// the sorting of a mailbox's messages into bounces and unsubscribe requests.
#include "FuzzChecks.h"
#include "FuzzSupport.h"

#include "flagging/MailboxMessage.h"
#include "flagging/ReturnedMailScan.h"
#include "platform/filesystem/FolderItem.h"
#include "platform/mail/MimeReader.h"
#include "platform/mail/TransferEncoding.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>

namespace FuzzChecks {

namespace {

bool sameResult(const ReturnedMailScan::Result &a, const ReturnedMailScan::Result &b)
{
    return a.reasons == b.reasons && a.addresses == b.addresses;
}

// The fields of the delivery reports the message carries, header style.
QList<std::pair<QString, QString>> reportFields(const EmailMessage &message)
{
    QList<std::pair<QString, QString>> fields;
    for (const EmailAttachment &part : message.Attachments()) {
        const QString type = part.MIMEType().toLower();
        if (type != u"message/delivery-status" && type != u"message/global-delivery-status")
            continue;
        for (const QString &line : QString::fromUtf8(part.content()).split(QRegularExpression(QStringLiteral("\r?\n")))) {
            if (!line.isEmpty() && (line.front() == u' ' || line.front() == u'\t') && !fields.isEmpty()) {
                fields.last().second += line;
                continue;
            }
            const qsizetype colon = line.indexOf(u':');
            if (colon > 0)
                fields.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
        }
    }
    return fields;
}

// "rfc822; <user@host>" gives the address when it is a plain one: printable
// ASCII with no blank, angle bracket or other mark an address could not
// hold, and brackets around it either on both sides or on none.
QString rfc822Address(const QString &value)
{
    static const QRegularExpression typed(
        QStringLiteral("^[ \\t]*(?:rfc822|utf-8)[ \\t]*;[ \\t]*(?:<[ \\t]*([!-~]+)[ \\t]*>|([!-~]+))[ \\t]*$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression plain(QStringLiteral("^[^<>;@()\\[\\]\\\\\",:]+@[^<>;@()\\[\\]\\\\\",:]+$"));
    const QRegularExpressionMatch match = typed.match(value);
    if (!match.hasMatch())
        return {};
    const QString address = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
    return plain.match(address).hasMatch() ? address.toLower() : QString();
}

// Whether "rfc822; jo<jo@host" names what could never have stood in an
// envelope: a blank, a control character or an angle bracket between the
// characters of the address.
bool unusableAddress(const QString &value)
{
    static const QRegularExpression broken(
        QStringLiteral("^[ \\t]*(?:rfc822|utf-8)[ \\t]*;[ \\t]*[!-;=?-~]+(?:[\\x00-\\x20\\x7F<>]+[!-;=?-~]+)+[ \\t]*$"),
        QRegularExpression::CaseInsensitiveOption);
    return broken.match(value).hasMatch();
}

// The recipients of the delivery reports a message carries, each by its
// original and final addresses (empty where not a plain one) and whether
// its delivery failed; nullopt where a report is not the plain kind whose
// reading leaves no doubt: groups split by empty lines, and each group that
// names a recipient naming one Original-Recipient and one Final-Recipient,
// in either order, and then one Action.
struct ReportedRecipient
{
    QString original;
    QString final;
    // The original is named before the final, and is no address.
    bool unusableOriginalFirst = false;
    bool failed = false;
};

std::optional<QList<ReportedRecipient>> plainReportRecipients(const EmailMessage &message)
{
    QList<ReportedRecipient> recipients;
    for (const EmailAttachment &part : message.Attachments()) {
        const QString type = part.MIMEType();
        if (type.compare(QLatin1String("message/delivery-status"), Qt::CaseInsensitive) != 0
            && type.compare(QLatin1String("message/global-delivery-status"), Qt::CaseInsensitive) != 0)
            continue;
        QList<QList<std::pair<QString, QString>>> groups(1);
        const QString report = QString::fromUtf8(part.content());
        for (QStringView line : QStringView(report).tokenize(u'\n')) {
            if (line.endsWith(u'\r'))
                line.chop(1);
            if (line.trimmed().isEmpty()) {
                groups.emplace_back();
            } else if (line.front() == u' ' || line.front() == u'\t') {
                if (groups.last().isEmpty())
                    return std::nullopt;
                groups.last().last().second += line;
            } else if (const qsizetype colon = line.indexOf(u':'); colon > 0) {
                groups.last().append({line.first(colon).trimmed().toString(), line.sliced(colon + 1).toString()});
            }
        }
        for (const QList<std::pair<QString, QString>> &group : std::as_const(groups)) {
            QStringList originals, finals, actions;
            for (const auto &[name, value] : group) {
                if (name.compare(QLatin1String("Original-Recipient"), Qt::CaseInsensitive) == 0)
                    originals.append(value);
                else if (name.compare(QLatin1String("Final-Recipient"), Qt::CaseInsensitive) == 0)
                    finals.append(value);
                else if (name.compare(QLatin1String("Action"), Qt::CaseInsensitive) == 0)
                    actions.append(value.trimmed());
            }
            if (originals.isEmpty() && finals.isEmpty() && actions.isEmpty())
                continue;
            const auto at = [&group](QLatin1String name) {
                return std::find_if(group.cbegin(), group.cend(), [name](const auto &field) {
                           return field.first.compare(name, Qt::CaseInsensitive) == 0;
                       }) - group.cbegin();
            };
            const qsizetype action = at(QLatin1String("Action"));
            if (originals.size() != 1 || finals.size() != 1 || actions.size() != 1
                || action < at(QLatin1String("Original-Recipient")) || action < at(QLatin1String("Final-Recipient")))
                return std::nullopt;
            // "failed (permanent)" and "failed,Status: 5.1.1" fail too: the
            // action is its leading word.
            const QString &word = actions.first();
            qsizetype end = 0;
            while (end < word.size() && word[end].isLetter())
                ++end;
            recipients.append({rfc822Address(originals.first()), rfc822Address(finals.first()),
                               unusableAddress(originals.first())
                                   && at(QLatin1String("Original-Recipient")) < at(QLatin1String("Final-Recipient")),
                               word.first(end).toLower() == u"failed"});
        }
    }
    return recipients;
}

} // namespace

QString returnedMail(const QByteArray &input)
{
    const QString text = ReturnedMailScan::decodedText(input);
    const ReturnedMailScan::Result result = ReturnedMailScan::scanText(text, {});

    qsizetype responses = 0;
    for (const QStringView line : QStringView(text).tokenize(u'\n')) {
        if (!ReturnedMailScan::reasonOf(line.toString()).isEmpty())
            ++responses;
    }
    qsizetype counted = 0;
    QSet<QString> reasons;
    for (const ReturnedMailScan::Reason &reason : result.reasons) {
        counted += reason.count;
        if (reason.count < 1 || reasons.contains(reason.text.toLower()))
            return QStringLiteral("a reason listed twice or without a count");
        reasons.insert(reason.text.toLower());
    }
    if (counted != responses)
        return QStringLiteral("%1 responses counted for %2 lines").arg(counted).arg(responses);
    QSet<QString> addresses;
    for (const QString &address : result.addresses) {
        if (addresses.contains(address.toLower()) || !text.contains(address))
            return QStringLiteral("an address listed twice or not in the text: ") + address;
        addresses.insert(address.toLower());
    }

    // Twice the text: every count doubles, the addresses stay.
    ReturnedMailScan::Result twice = ReturnedMailScan::scanText(text + u'\n' + text, {});
    for (ReturnedMailScan::Reason &reason : twice.reasons) {
        if (reason.count % 2)
            return QStringLiteral("a reason counted an odd number of times in the doubled text");
        reason.count /= 2;
    }
    if (!sameResult(twice, result))
        return QStringLiteral("the doubled text gives other reasons or addresses");
    // Each address found, as an ignore string, leaves none.
    const ReturnedMailScan::Result ignored = ReturnedMailScan::scanText(text, result.addresses);
    if (!ignored.addresses.isEmpty() || ignored.reasons != result.reasons)
        return QStringLiteral("ignoring every address found still finds one, or other reasons");

    // The file's bytes, when they can only be read one way, scan the same.
    if (QByteArrayView(input).isValidUtf8() && !input.contains('\0') && !input.contains('\r')
        && !input.startsWith("\xEF\xBB\xBF")) {
        const QString path = scratchPath(QStringLiteral("returned.txt"));
        if (!writeFile(path, input))
            return QStringLiteral("cannot write the input file");
        const std::optional<ReturnedMailScan::Result> scanned = ReturnedMailScan::scanFile(FolderItem(path), QString());
        if (!scanned || !sameResult(*scanned, result))
            return QStringLiteral("the file scans other than its text");
    }
    return {};
}

QString bounce(const QByteArray &input)
{
    auto message = std::make_shared<EmailMessage>(MimeReader::read(input));
    MailboxMessage sorted;
    sorted.OriginalMessage = message;
    sorted.AssignType();
    sorted.FindAddress({});
    if (sorted.FoundEMail != sorted.FoundEMail.toLower())
        return QStringLiteral("the address found is not in lower case");

    MailboxMessage released;
    released.OriginalMessage = std::make_shared<EmailMessage>(*message);
    const QString raw = released.RawSourceText();
    released.ReleaseParts();
    if (released.RawSourceText() != raw || !released.OriginalMessage->Attachments().isEmpty())
        return QStringLiteral("releasing the parts changed the source or kept parts");

    const QList<std::pair<QString, QString>> fields = reportFields(*message);
    QStringList actions;
    QStringList statuses;
    for (const auto &[name, value] : fields) {
        if (name == u"action")
            actions.append(value.toLower());
        else if (name == u"status")
            statuses.append(value);
    }
    // A report of delays or deliveries is no bounce: the message may yet
    // arrive, and a bounce's record would be marked and its message deleted.
    // Without an Action, the statuses tell the same: 2.x.x delivered, 4.x.x
    // not yet failed. A recipient whose Status alone says 5.x.x failed.
    static const QStringList noFailure = {QStringLiteral("delayed"), QStringLiteral("delivered"),
                                          QStringLiteral("relayed"), QStringLiteral("expanded")};
    const auto notFailed = [](const QString &status) { return status.startsWith(u"2.") || status.startsWith(u"4."); };
    const bool reportsNoFailure = actions.isEmpty()
        ? !statuses.isEmpty() && std::all_of(statuses.cbegin(), statuses.cend(), notFailed)
        : std::all_of(actions.cbegin(), actions.cend(), [](const QString &action) { return noFailure.contains(action); })
            && std::none_of(statuses.cbegin(), statuses.cend(),
                            [](const QString &status) { return status.startsWith(u"5."); });
    if (sorted.MessageType == MailboxMessage::Bounce && reportsNoFailure)
        return QStringLiteral("a report of no failure is taken for a bounce: ")
            + (actions.isEmpty() ? statuses : actions).join(u',');

    // The list the mailing went to holds the recipients as the sender gave
    // them: a bounce is flagged under the original address of the first
    // recipient it failed for, where the report names it plainly; where
    // that original is no address, under the final one.
    if (sorted.MessageType != MailboxMessage::Bounce)
        return {};
    const std::optional<QList<ReportedRecipient>> recipients = plainReportRecipients(*message);
    if (!recipients)
        return {};
    const auto failed = std::find_if(recipients->cbegin(), recipients->cend(),
                                     [](const ReportedRecipient &recipient) { return recipient.failed; });
    if (failed == recipients->cend())
        return {};
    const QString expected = failed->unusableOriginalFirst ? failed->final : failed->original;
    if (expected.isEmpty())
        return {};
    MailboxMessage again;
    again.OriginalMessage = message;
    again.AssignType();
    again.FindAddress({expected});
    if (again.FoundEMail != expected)
        return QStringLiteral("the address flagged is not the %1 recipient the list holds: %2")
            .arg(failed->unusableOriginalFirst ? QStringLiteral("final") : QStringLiteral("original"),
                 again.FoundEMail);
    return {};
}

} // namespace FuzzChecks

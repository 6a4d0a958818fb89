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

// "rfc822; <user@host>" gives the address when it is a plain one.
QString rfc822Address(const QString &value)
{
    static const QRegularExpression typed(QStringLiteral("^rfc822\\s*;\\s*<?([^\\s<>;@]+@[^\\s<>;@]+)>?$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = typed.match(value);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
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
    QSet<QString> originals;
    for (const auto &[name, value] : fields) {
        if (name == u"action")
            actions.append(value.toLower());
        else if (name == u"original-recipient" && !rfc822Address(value).isEmpty())
            originals.insert(rfc822Address(value));
    }
    // A report of delays or deliveries is no bounce: the message may yet
    // arrive, and a bounce's record would be marked and its message deleted.
    static const QStringList noFailure = {QStringLiteral("delayed"), QStringLiteral("delivered"),
                                          QStringLiteral("relayed"), QStringLiteral("expanded")};
    if (sorted.MessageType == MailboxMessage::Bounce && !actions.isEmpty()
        && std::all_of(actions.cbegin(), actions.cend(), [](const QString &action) { return noFailure.contains(action); }))
        return QStringLiteral("a report of no failure is taken for a bounce: ") + actions.join(u',');

    // The list the mailing went to holds the recipients as the sender gave
    // them: a bounce that names them is flagged under one of them.
    if (sorted.MessageType == MailboxMessage::Bounce && !originals.isEmpty()) {
        MailboxMessage again;
        again.OriginalMessage = message;
        again.AssignType();
        again.FindAddress(originals);
        if (!originals.contains(again.FoundEMail))
            return QStringLiteral("the address flagged is not the original recipient the list holds: ")
                + again.FoundEMail;
    }

    return {};
}

} // namespace FuzzChecks

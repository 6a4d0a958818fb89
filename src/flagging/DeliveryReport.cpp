// SPDX-License-Identifier: GPL-3.0-or-later
#include "flagging/DeliveryReport.h"

#include "platform/mail/MailAddress.h"

#include <QList>
#include <QStringList>

#include <algorithm>

namespace DeliveryReport {

namespace {

struct Field
{
    QString name;
    QString value;
};

// One recipient's group of fields. The flags say whether the field was
// there at all; the addresses are empty when it named none we can use.
struct Recipient
{
    bool hasOriginal = false;
    bool hasFinal = false;
    bool hasAction = false;
    QString original;
    QString final;
    QString action; // in lower case, without comments
    QChar statusClass; // '2', '4' or '5'; null without a status of that form

    bool named() const { return hasOriginal || hasFinal || hasAction || !statusClass.isNull(); }
};

bool isReport(const EmailAttachment &part)
{
    const QString type = part.MIMEType();
    return type.compare(QLatin1String("message/delivery-status"), Qt::CaseInsensitive) == 0
        || type.compare(QLatin1String("message/global-delivery-status"), Qt::CaseInsensitive) == 0;
}

bool named(const Field &field, QLatin1String name)
{
    return field.name.compare(name, Qt::CaseInsensitive) == 0;
}

// The report's groups of fields, header style: an empty line ends a group,
// and a line that starts with a blank or a tab continues the field before
// it.
QList<QList<Field>> groupsOf(const QString &report)
{
    QList<QList<Field>> groups(1);
    for (const QStringView line : QStringView(report).tokenize(u'\n')) {
        const QStringView bare = line.endsWith(u'\r') ? line.chopped(1) : line;
        if (bare.trimmed().isEmpty()) {
            if (!groups.last().isEmpty())
                groups.append(QList<Field>());
            continue;
        }
        if ((bare.front() == u' ' || bare.front() == u'\t') && !groups.last().isEmpty()) {
            groups.last().last().value += bare;
            continue;
        }
        const qsizetype colon = bare.indexOf(u':');
        if (colon <= 0)
            continue;
        groups.last().append({bare.first(colon).trimmed().toString(), bare.sliced(colon + 1).toString()});
    }
    return groups;
}

// "rfc822; user@host" gives its address; another address type (a local
// name, an X.400 address) gives nothing we could look up, and nor does a
// value that could not have stood in the envelope the report is about (a
// blank, a control character or an angle bracket in it: "Jo <jo@host",
// "jo@host (Jo)"), which no address of the list reads as.
QString typedAddress(const QString &value)
{
    const qsizetype semicolon = value.indexOf(u';');
    if (semicolon < 0)
        return {};
    const QStringView type = QStringView(value).first(semicolon).trimmed();
    if (type.compare(QLatin1String("rfc822"), Qt::CaseInsensitive) != 0
        && type.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) != 0)
        return {};
    QString address = value.mid(semicolon + 1).trimmed();
    if (address.size() >= 2 && address.front() == u'<' && address.back() == u'>')
        address = address.mid(1, address.size() - 2).trimmed();
    return MailAddress::isValidEnvelopeAddress(address) ? address : QString();
}

// "failed (permanent)" gives "failed".
QString actionWord(const QString &value)
{
    const QString trimmed = value.trimmed();
    qsizetype end = 0;
    while (end < trimmed.size() && trimmed[end].isLetter())
        ++end;
    return trimmed.first(end).toLower();
}

// "4.4.1 (delayed)" gives '4': the class of success, of a failure that may
// yet pass, or of one that will not.
QChar statusClassOf(const QString &value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.size() < 2 || trimmed[1] != u'.')
        return {};
    const QChar digit = trimmed[0];
    return digit == u'2' || digit == u'4' || digit == u'5' ? digit : QChar();
}

// Every recipient of every report part, in order: each group that names a
// recipient, an Action or a Status, whether or not it names whom. A group
// normally holds one recipient; a second Final-Recipient, or an
// Original-Recipient after a Final-Recipient, starts another where a sender
// left out the empty line.
QList<Recipient> recipientsOf(const EmailMessage &message)
{
    QList<Recipient> recipients;
    for (const EmailAttachment &part : message.Attachments()) {
        if (!isReport(part))
            continue;
        for (const QList<Field> &group : groupsOf(QString::fromUtf8(part.content()))) {
            Recipient current;
            const auto close = [&] {
                if (current.named())
                    recipients.append(current);
                current = Recipient();
            };
            for (const Field &field : group) {
                if (named(field, QLatin1String("Original-Recipient"))) {
                    if (current.hasOriginal || current.hasFinal)
                        close();
                    current.hasOriginal = true;
                    current.original = typedAddress(field.value);
                } else if (named(field, QLatin1String("Final-Recipient"))) {
                    if (current.hasFinal)
                        close();
                    current.hasFinal = true;
                    current.final = typedAddress(field.value);
                } else if (named(field, QLatin1String("Action"))) {
                    current.hasAction = true;
                    current.action = actionWord(field.value);
                } else if (named(field, QLatin1String("Status"))) {
                    current.statusClass = statusClassOf(field.value);
                }
            }
            close();
        }
    }
    return recipients;
}

// The Action says what became of the recipient; only where it names none
// of its five words does the Status: a 2.x.x delivered, a 4.x.x may yet
// pass, a 5.x.x will not. Neither fails no one. "failed" with a 4.x.x
// status is the mailer giving up after its retries, and fails.
bool failed(const Recipient &recipient)
{
    static const QStringList news = {QStringLiteral("delayed"), QStringLiteral("delivered"),
                                     QStringLiteral("relayed"), QStringLiteral("expanded")};
    if (recipient.action == QLatin1String("failed"))
        return true;
    if (news.contains(recipient.action))
        return false;
    return recipient.statusClass == u'5';
}

} // namespace

QString failedRecipient(const EmailMessage &message)
{
    for (const Recipient &recipient : recipientsOf(message)) {
        if (!failed(recipient))
            continue;
        // A forwarding address reports the address it forwarded to as the
        // final one; the list holds the one the mailing went to.
        if (!recipient.original.isEmpty())
            return recipient.original;
        if (!recipient.final.isEmpty())
            return recipient.final;
    }
    return {};
}

bool reportsNoFailure(const EmailMessage &message)
{
    const QList<Recipient> recipients = recipientsOf(message);
    return !recipients.isEmpty() && std::none_of(recipients.cbegin(), recipients.cend(), failed);
}

} // namespace DeliveryReport

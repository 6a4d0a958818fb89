// SPDX-License-Identifier: GPL-3.0-or-later
#include "flagging/DeliveryReport.h"

#include <QStringList>

namespace DeliveryReport {

namespace {

bool isReport(const EmailAttachment &part)
{
    const QString type = part.MIMEType();
    return type.compare(QLatin1String("message/delivery-status"), Qt::CaseInsensitive) == 0
        || type.compare(QLatin1String("message/global-delivery-status"), Qt::CaseInsensitive) == 0;
}

// The report's fields, header style: a line that starts with a blank or a
// tab continues the field before it.
QList<QPair<QString, QString>> fieldsOf(const QString &report)
{
    QList<QPair<QString, QString>> fields;
    const QStringList lines = QString(report).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(u'\n');
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        if ((line.front() == u' ' || line.front() == u'\t') && !fields.isEmpty()) {
            fields.last().second += line;
            continue;
        }
        const qsizetype colon = line.indexOf(u':');
        if (colon <= 0)
            continue;
        fields.append({line.left(colon).trimmed(), line.mid(colon + 1)});
    }
    return fields;
}

// "rfc822; user@host" gives its type and its address.
QPair<QString, QString> typedAddress(const QString &value)
{
    const qsizetype semicolon = value.indexOf(u';');
    if (semicolon < 0)
        return {};
    QString address = value.mid(semicolon + 1).trimmed();
    if (address.size() >= 2 && address.front() == u'<' && address.back() == u'>')
        address = address.mid(1, address.size() - 2).trimmed();
    return {value.left(semicolon).trimmed(), address};
}

} // namespace

QString failedRecipient(const EmailMessage &message)
{
    QString original;
    for (const EmailAttachment &part : message.Attachments()) {
        if (!isReport(part))
            continue;
        const auto fields = fieldsOf(QString::fromUtf8(part.content()));
        for (const auto &[name, value] : fields) {
            if (name.compare(QLatin1String("Final-Recipient"), Qt::CaseInsensitive) == 0) {
                const auto [type, address] = typedAddress(value);
                if (type.compare(QLatin1String("rfc822"), Qt::CaseInsensitive) == 0 && !address.isEmpty())
                    return address;
            } else if (original.isEmpty()
                       && name.compare(QLatin1String("Original-Recipient"), Qt::CaseInsensitive) == 0) {
                original = typedAddress(value).second;
            }
        }
    }
    return original;
}

} // namespace DeliveryReport

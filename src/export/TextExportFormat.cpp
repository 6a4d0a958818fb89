// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/TextExportFormat.h"

#include <QStringView>

namespace TextExportFormat {

namespace {

QStringList delimiterItems(const QString &first)
{
    return {first,
            QStringLiteral("Space"),
            QStringLiteral("Tab"),
            QStringLiteral("Mac Linebreak"),
            kPcLinebreakItem,
            QStringLiteral("UNIX Linebreak"),
            kOtherItem};
}

QStringView withoutTrailingBlanks(QStringView text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

} // namespace

QStringList fieldDelimiterItems()
{
    return delimiterItems(kCsvItem);
}

QStringList recordDelimiterItems()
{
    return delimiterItems(QStringLiteral("Comma"));
}

QStringList statusFilterItems()
{
    return {kNoFilter,
            QStringLiteral("Ready"),
            QStringLiteral("Authentication Failed"),
            QStringLiteral("Bounced"),
            QStringLiteral("Cancelled"),
            QStringLiteral("Connection Error"),
            QStringLiteral("Duplicate E-Mail"),
            QStringLiteral("Duplicate Name"),
            QStringLiteral("Flagged"),
            QStringLiteral("Imported"),
            QStringLiteral("Invalid E-Mail"),
            QStringLiteral("Invalid Exchange"),
            QStringLiteral("Protocol Error "),
            QStringLiteral("Relay Denied"),
            QStringLiteral("Server Error"),
            QStringLiteral("Sent"),
            QStringLiteral("Service Unavailable"),
            QStringLiteral("Timeout")};
}

QString delimiter(const QString &item, const QString &customText)
{
    if (item == kCsvItem || item == QLatin1String("Comma"))
        return QStringLiteral(",");
    if (item == QLatin1String("Space"))
        return QStringLiteral(" ");
    if (item == QLatin1String("Tab"))
        return QStringLiteral("\t");
    if (item == QLatin1String("Mac Linebreak"))
        return QStringLiteral("\r");
    if (item == kPcLinebreakItem)
        return QStringLiteral("\r\n");
    if (item == QLatin1String("UNIX Linebreak"))
        return QStringLiteral("\n");
    if (item == kOtherItem)
        return customText;
    return {};
}

void appendValue(QString &out, const QString &value, bool csvMode)
{
    bool carriageReturn = false;
    bool quote = false;
    bool special = false;
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u > u',')
            continue;
        if (u == u'\r')
            carriageReturn = special = true;
        else if (u == u'"')
            quote = special = true;
        else if (u == u'\n' || u == u',')
            special = true;
    }
    if (!special || (!csvMode && !carriageReturn)) {
        out += value;
        return;
    }
    QString text = value;
    if (carriageReturn) {
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    if (!csvMode) {
        out += text;
        return;
    }
    out += QLatin1Char('"');
    if (quote)
        text.replace(QLatin1String("\""), QLatin1String("\"\""));
    out += text;
    out += QLatin1Char('"');
}

bool filterActive(const QString &filter)
{
    const QStringView text = withoutTrailingBlanks(filter);
    return !text.isEmpty() && text.compare(kNoFilter, Qt::CaseInsensitive) != 0;
}

bool statusMatches(const QString &filter, const QString &status)
{
    return withoutTrailingBlanks(filter).compare(withoutTrailingBlanks(status), Qt::CaseInsensitive) == 0;
}

} // namespace TextExportFormat

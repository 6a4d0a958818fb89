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

namespace {

// Writes the UTF-8 form of one character (a pair of surrogates is one) at
// out and answers the byte after it.
inline char *putUtf8(char *out, const QChar *&at, const QChar *end)
{
    char32_t code = at->unicode();
    if (QChar::isHighSurrogate(code) && at + 1 < end && at[1].isLowSurrogate()) {
        code = QChar::surrogateToUcs4(char16_t(code), at[1].unicode());
        ++at;
    } else if (QChar::isSurrogate(code)) {
        code = 0xfffd;
    }
    if (code < 0x800) {
        *out++ = char(0xc0 | (code >> 6));
    } else if (code < 0x10000) {
        *out++ = char(0xe0 | (code >> 12));
        *out++ = char(0x80 | ((code >> 6) & 0x3f));
    } else {
        *out++ = char(0xf0 | (code >> 18));
        *out++ = char(0x80 | ((code >> 12) & 0x3f));
        *out++ = char(0x80 | ((code >> 6) & 0x3f));
    }
    *out++ = char(0x80 | (code & 0x3f));
    return out;
}

} // namespace

char *writeValue(char *out, QStringView value, bool csvMode)
{
    // Exports of a million records run on the main thread, and most values
    // need no care: they are written in one pass, and only a value that
    // turns out to need quotes or a line-end change is written again.
    const QChar *const begin = value.data();
    const QChar *const end = begin + value.size();
    char *p = out;
    bool special = false;
    for (const QChar *at = begin; at < end; ++at) {
        const char16_t u = at->unicode();
        if (u >= 0x80) {
            p = putUtf8(p, at, end);
        } else if (u == u'\r' || (csvMode && (u == u'"' || u == u',' || u == u'\n'))) {
            special = true;
            break;
        } else {
            *p++ = char(u);
        }
    }
    if (!special)
        return p;

    p = out;
    if (csvMode)
        *p++ = '"';
    for (const QChar *at = begin; at < end; ++at) {
        const char16_t u = at->unicode();
        if (u >= 0x80) {
            p = putUtf8(p, at, end);
        } else if (u == u'\r') {
            // CR LF and CR become LF.
            if (at + 1 < end && at[1] == QLatin1Char('\n'))
                ++at;
            *p++ = '\n';
        } else if (u == u'"' && csvMode) {
            *p++ = '"';
            *p++ = '"';
        } else {
            *p++ = char(u);
        }
    }
    if (csvMode)
        *p++ = '"';
    return p;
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

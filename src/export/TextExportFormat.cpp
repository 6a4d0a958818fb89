// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/TextExportFormat.h"

#include <QStringView>

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Writes the UTF-8 form of the character at at (a pair of surrogates is
// one) at out, steps at past it, and answers the byte after it.
inline char *putUtf8(char *out, const char16_t *&at, const char16_t *end)
{
    char32_t code = *at++;
    if (QChar::isHighSurrogate(code) && at < end && QChar::isLowSurrogate(*at)) {
        code = QChar::surrogateToUcs4(char16_t(code), *at++);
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

// Whether an ASCII unit is written as it is: anything but a CR, and in CSV
// mode a quote, a comma or an LF.
inline bool plainAscii(char16_t u, bool csvMode)
{
    return u != u'\r' && !(csvMode && (u == u'"' || u == u',' || u == u'\n'));
}

#if defined(__SSE2__)
// Two bits per unit of a group of eight, set for each plain ASCII unit.
inline unsigned plainBits(__m128i units, bool csvMode)
{
    const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(short(0xff80))), _mm_setzero_si128());
    __m128i marked = _mm_cmpeq_epi16(units, _mm_set1_epi16('\r'));
    if (csvMode) {
        marked = _mm_or_si128(marked, _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('\n')),
                                                   _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('"')),
                                                                _mm_cmpeq_epi16(units, _mm_set1_epi16(',')))));
    }
    return unsigned(_mm_movemask_epi8(_mm_andnot_si128(marked, ascii)));
}
#endif

// Copies the plain ASCII units from at on, up to the first that needs care,
// to out as bytes, and answers how many. Nearly every value is short and
// plain, so the units are looked at in groups of eight (or four) where the
// processor allows, the last group overlapping the one before rather than
// reading past the value; a group is stored whole, which the room of three
// bytes per unit left always holds.
inline qsizetype copyPlain(char *out, const char16_t *at, const char16_t *end, bool csvMode)
{
    const char16_t *const start = at;
    const qsizetype size = end - at;
#if defined(__SSE2__)
    if (size >= 8) {
        for (;; at += 8) {
            const char16_t *const group = end - at >= 8 ? at : end - 8;
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(group));
            const unsigned plain = plainBits(units, csvMode);
            _mm_storel_epi64(reinterpret_cast<__m128i *>(out + (group - start)), _mm_packus_epi16(units, units));
            if (plain != 0xffff)
                return (group - start) + std::countr_one(plain) / 2;
            if (group + 8 == end)
                return size;
        }
    }
    if (size >= 4) {
        for (const char16_t *const group : {at, end - 4}) {
            const __m128i units = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(group));
            const unsigned plain = plainBits(units, csvMode) & 0xff;
            const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(units, units));
            std::memcpy(out + (group - start), &bytes, sizeof bytes);
            if (plain != 0xff)
                return (group - start) + std::countr_one(plain) / 2;
        }
        return size;
    }
#endif
    char *p = out;
    while (at < end && *at < 0x80 && plainAscii(*at, csvMode))
        *p++ = char(*at++);
    return at - start;
}

// Writes the units from at to end at out and answers the byte after them.
// A unit that needs care stops the writing (answering null) unless
// careful: then a CR LF or CR becomes an LF, and in CSV mode a quote is
// doubled.
inline char *putUnits(char *out, const char16_t *at, const char16_t *end, bool csvMode, bool careful)
{
    while (at < end) {
        const qsizetype plain = copyPlain(out, at, end, csvMode);
        out += plain;
        at += plain;
        if (at == end)
            break;
        const char16_t u = *at;
        if (u >= 0x80) {
            out = putUtf8(out, at, end);
            continue;
        }
        if (!careful)
            return nullptr;
        if (u == u'\r') {
            if (at + 1 < end && at[1] == u'\n')
                ++at;
            *out++ = '\n';
        } else if (u == u'"' && csvMode) {
            *out++ = '"';
            *out++ = '"';
        } else {
            *out++ = char(u);
        }
        ++at;
    }
    return out;
}

} // namespace

char *writeValue(char *out, QStringView value, bool csvMode)
{
    // Exports of a million records run on the main thread, and most values
    // need no care: they are written in one pass, and only a value that
    // turns out to need quotes or a line-end change is written again.
    const char16_t *const begin = value.utf16();
    const char16_t *const end = begin + value.size();
    if (char *const p = putUnits(out, begin, end, csvMode, false))
        return p;
    char *p = out;
    if (csvMode)
        *p++ = '"';
    p = putUnits(p, begin, end, csvMode, true);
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

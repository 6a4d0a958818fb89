// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/ByteOrderMark.h"

#include <QList>

namespace ByteOrderMark {

namespace {

struct MarkEntry
{
    TextEncoding encoding;
    QByteArray mark;
};

// In the order the names are tested; UTF-8 comes first and writes nothing.
const QList<MarkEntry> &markTable()
{
    static const QList<MarkEntry> table = {
        {TextEncoding::utf8(), {}},
        {TextEncoding::utf16BE(), QByteArray("\xFE\xFF", 2)},
        {TextEncoding::utf16LE(), QByteArray("\xFF\xFE", 2)},
        {TextEncoding::utf32BE(), QByteArray("\x00\x00\xFE\xFF", 4)},
        {TextEncoding::utf32LE(), QByteArray("\xFF\xFE\x00\x00", 4)},
        {TextEncoding::utf16(), QByteArray("\xFF\xFE", 2)},
    };
    return table;
}

constexpr qsizetype kPatternUnits = kHeadBytes / 4;

// Whether the head reads as UTF-32 without a mark: each whole code unit of
// the first kPatternUnits (and at least one) a character from U+0001 to
// U+FFFF, its two high bytes zero. Read as UTF-16 in either order, such a
// text would hold U+0000 at every other character, which no text does.
// Four units where the text has them, not the first alone, so that UTF-16
// with one NUL early on stays UTF-16; characters past U+FFFF stay out, or
// UTF-16LE "\r\n" (0D 00 0A 00) would pass.
bool zeroPatternOfUtf32(QByteArrayView head, bool bigEndian)
{
    const qsizetype units = qMin<qsizetype>(head.size() / 4, kPatternUnits);
    if (units == 0)
        return false;
    const qsizetype high = bigEndian ? 0 : 2;
    const qsizetype low = bigEndian ? 2 : 0;
    for (qsizetype i = 0; i < units; ++i) {
        const QByteArrayView unit = head.sliced(4 * i, 4);
        if (unit[high] != 0 || unit[high + 1] != 0 || (unit[low] == 0 && unit[low + 1] == 0))
            return false;
    }
    return true;
}

} // namespace

QByteArray forEncoding(const TextEncoding &encoding)
{
    if (encoding.isNull())
        return {};
    for (const MarkEntry &entry : markTable()) {
        if (entry.encoding == encoding)
            return entry.mark;
    }
    return {};
}

Recognised recognise(QByteArrayView head)
{
    // Bytes past the end of a short text read as -1, a value no byte has.
    int sample[4] = {-1, -1, -1, -1};
    for (qsizetype i = 0; i < qMin<qsizetype>(head.size(), 4); ++i)
        sample[i] = quint8(head[i]);

    // UTF-32LE is tested before UTF-16LE, whose mark begins the same.
    if (sample[0] == 0xFF && sample[1] == 0xFE && sample[2] == 0x00 && sample[3] == 0x00)
        return {TextEncoding::utf32LE(), 4};
    if (sample[0] == 0x00 && sample[1] == 0x00 && sample[2] == 0xFE && sample[3] == 0xFF)
        return {TextEncoding::utf32BE(), 4};
    if (sample[0] == 0xFF && sample[1] == 0xFE)
        return {TextEncoding::utf16LE(), 2};
    if (sample[0] == 0xFE && sample[1] == 0xFF)
        return {TextEncoding::utf16BE(), 2};
    if (sample[0] == 0xEF && sample[1] == 0xBB && sample[2] == 0xBF)
        return {TextEncoding::utf8(), 3};
    // Without a mark UTF-32 too has zero bytes first, so it is told from
    // UTF-16 before the zero in the first two bytes is taken for that.
    if (zeroPatternOfUtf32(head, false))
        return {TextEncoding::utf32LE(), 0};
    if (zeroPatternOfUtf32(head, true))
        return {TextEncoding::utf32BE(), 0};
    if (sample[0] == 0x00)
        return {TextEncoding::utf16BE(), 0};
    if (sample[1] == 0x00)
        return {TextEncoding::utf16LE(), 0};
    return {};
}

TaggedText withoutMark(QByteArray bytes)
{
    const Recognised found = recognise(bytes);
    if (found.size > 0)
        bytes.remove(0, found.size);
    return {std::move(bytes), found.encoding};
}

} // namespace ByteOrderMark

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

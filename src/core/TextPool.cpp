// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TextPool.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// After this many lookups a pool that found fewer repeats than one in
// four stops looking.
constexpr qint64 kTrialLookups = 4096;

quint64 load64(const char *bytes)
{
    quint64 word;
    std::memcpy(&word, bytes, 8);
    return word;
}

quint32 load32(const char *bytes)
{
    quint32 word;
    std::memcpy(&word, bytes, 4);
    return word;
}

} // namespace

QString TextPool::utf8(const char *bytes, qsizetype length)
{
    // Most values are short and ASCII: widened as Latin-1, which they
    // equal, they skip the UTF-8 decoder's set-up, which costs more than
    // the value itself.
    for (qsizetype i = 0; i < length; ++i) {
        if (quint8(bytes[i]) >= 0x80)
            return QString::fromUtf8(bytes, length);
    }
    return QString::fromLatin1(bytes, length);
}

static_assert(TextPool::kMaxPooledBytes == 32, "a key compares four words");

TextPool::Key TextPool::keyOf(const char *bytes, qsizetype length)
{
    Key key;
    key.length = qint32(length);
    if (length >= 8) {
        const qsizetype count = (length + 7) / 8;
        for (qsizetype i = 0; i + 1 < count; ++i)
            key.words[i] = load64(bytes + 8 * i);
        key.words[count - 1] = load64(bytes + length - 8);
    } else if (length >= 4) {
        key.words[0] = load32(bytes) | quint64(load32(bytes + length - 4)) << 32;
    } else if (length > 0) {
        key.words[0] = quint64(quint8(bytes[0])) | quint64(quint8(bytes[length / 2])) << 8
            | quint64(quint8(bytes[length - 1])) << 16;
    }
    return key;
}

void TextPool::grow()
{
    const size_t size = std::max<size_t>(64, m_slots.size() * 2);
    std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(size));
    const size_t mask = m_slots.size() - 1;
    for (Slot &slot : old) {
        if (!slot.used)
            continue;
        size_t i = slot.key.hash() & mask;
        while (m_slots[i].used)
            i = (i + 1) & mask;
        m_slots[i] = std::move(slot);
    }
}

QString TextPool::unshared(const char *bytes, qsizetype length)
{
    // A UTF-8 text never decodes to more UTF-16 units than it has bytes;
    // each text ends in a NUL, as QString's data does.
    const qsizetype room = length + 1;
    if (m_decode != &utf8 || room > kBlockUnits / 16)
        return m_decode(bytes, length);
    if (m_block.constAllocatedCapacity() - m_blockUsed < room) {
        auto [header, start] = QTypedArrayData<char16_t>::allocate(kBlockUnits);
        if (!header)
            return m_decode(bytes, length);
        // Holds the block while texts go into it: until then none of
        // them can take it for its own.
        m_block = QString::DataPointer(header, start, 0);
        m_blockUsed = 0;
    }
    char16_t *out = m_block.data() + m_blockUsed;
    qsizetype units = length;
    if (std::all_of(bytes, bytes + length, [](char c) { return quint8(c) < 0x80; })) {
        for (qsizetype i = 0; i < length; ++i)
            out[i] = char16_t(quint8(bytes[i]));
    } else {
        // As QString::fromUtf8 reads it: a byte-order mark is a character.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless
                                                        | QStringDecoder::Flag::ConvertInitialBom);
        units = decoder.appendToBuffer(reinterpret_cast<QChar *>(out), QByteArrayView(bytes, length))
            - reinterpret_cast<QChar *>(out);
    }
    out[units] = u'\0';
    m_blockUsed += units + 1;
    m_block.d_ptr()->ref();
    return QString(QString::DataPointer(m_block.d_ptr(), out, units));
}

QString TextPool::text(const char *bytes, qsizetype length)
{
    if (length == 0)
        return QString();
    if (length > kMaxPooledBytes || !m_pooling)
        return unshared(bytes, length);
    if (++m_lookups == kTrialLookups && m_hits * 4 < m_lookups) {
        m_pooling = false;
        m_slots = {};
        return unshared(bytes, length);
    }
    // At most half used, so probing stays short.
    if (size_t(m_count) * 2 >= m_slots.size() && m_count < kMaxTexts)
        grow();
    const size_t mask = m_slots.size() - 1;
    const Key key = keyOf(bytes, length);
    for (size_t i = key.hash() & mask;; i = (i + 1) & mask) {
        Slot &slot = m_slots[i];
        if (!slot.used) {
            if (m_count >= kMaxTexts)
                return unshared(bytes, length);
            slot.key = key;
            slot.used = true;
            slot.text = m_decode(bytes, length);
            ++m_count;
            return slot.text;
        }
        if (slot.key == key) {
            ++m_hits;
            return slot.text;
        }
    }
}

QString ColumnTextPools::text(qsizetype column, const char *bytes, qsizetype length)
{
    if (column >= kColumns)
        return m_decode(bytes, length);
    while (qsizetype(m_pools.size()) <= column)
        m_pools.emplace_back(m_decode);
    return m_pools[size_t(column)].text(bytes, length);
}

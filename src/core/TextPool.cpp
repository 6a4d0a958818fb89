// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TextPool.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// After this many lookups a pool that found fewer repeats than one in
// four stops looking.
constexpr qint64 kTrialLookups = 4096;

// Short keys only: eight bytes at a time, mixed by multiplication.
quint64 hashOf(const char *bytes, qsizetype length)
{
    quint64 hash = quint64(length) * 0x9E3779B97F4A7C15ULL;
    while (length >= 8) {
        quint64 word;
        std::memcpy(&word, bytes, 8);
        hash = (hash ^ word) * 0xBF58476D1CE4E5B9ULL;
        hash ^= hash >> 31;
        bytes += 8;
        length -= 8;
    }
    if (length > 0) {
        quint64 word = 0;
        std::memcpy(&word, bytes, size_t(length));
        hash = (hash ^ word) * 0x94D049BB133111EBULL;
        hash ^= hash >> 29;
    }
    return hash;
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

void TextPool::grow()
{
    const size_t size = std::max<size_t>(64, m_slots.size() * 2);
    std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(size));
    const size_t mask = m_slots.size() - 1;
    for (Slot &slot : old) {
        if (slot.length < 0)
            continue;
        size_t i = slot.hash & mask;
        while (m_slots[i].length >= 0)
            i = (i + 1) & mask;
        m_slots[i] = std::move(slot);
    }
}

QString TextPool::text(const char *bytes, qsizetype length)
{
    if (length == 0)
        return QString();
    if (length > kMaxPooledBytes || !m_pooling)
        return m_decode(bytes, length);
    if (++m_lookups == kTrialLookups && m_hits * 4 < m_lookups) {
        m_pooling = false;
        m_slots = {};
        return m_decode(bytes, length);
    }
    // At most half used, so probing stays short.
    if (size_t(m_count) * 2 >= m_slots.size() && m_count < kMaxTexts)
        grow();
    const size_t mask = m_slots.size() - 1;
    const quint64 hash = hashOf(bytes, length);
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot &slot = m_slots[i];
        if (slot.length < 0) {
            QString text = m_decode(bytes, length);
            if (m_count < kMaxTexts) {
                slot.hash = hash;
                slot.length = qint32(length);
                std::memcpy(slot.key, bytes, size_t(length));
                slot.text = text;
                ++m_count;
            }
            return text;
        }
        if (slot.hash == hash && slot.length == length && std::memcmp(slot.key, bytes, size_t(length)) == 0) {
            ++m_hits;
            return slot.text;
        }
    }
}

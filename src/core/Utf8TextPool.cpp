// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Utf8TextPool.h"

#include <QHashFunctions>

#include <algorithm>
#include <cstring>
#include <utility>

// Scans the bytes once. The first byte of 0x80 or above sends the whole input to
// QString::fromUtf8. A pure ASCII input such as "ok" is widened byte for byte to u"ok" with no
// decoder.
QString Utf8TextPool::convert(const char *bytes, qsizetype length)
{
    // Most values are short and ASCII: widened directly, they skip the
    // general decoder's set-up, which costs more than the value itself.
    for (qsizetype i = 0; i < length; ++i) {
        if (quint8(bytes[i]) >= 0x80)
            return QString::fromUtf8(bytes, length);
    }
    QString text(length, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < length; ++i)
        out[i] = char16_t(quint8(bytes[i]));
    return text;
}

void Utf8TextPool::grow()
{
    // Sizes start at 256 and then double, so they stay powers of two and hash & mask picks a slot.
    // The first lookup on an empty pool grows it from 0 to 256.
    const size_t size = std::max<size_t>(256, m_slots.size() * 2);
    std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(size));
    const size_t mask = m_slots.size() - 1;
    // Stored keys are already distinct, so each one only needs the first free slot. m_keys is
    // untouched, so every offset stays valid.
    for (Slot &slot : old) {
        if (slot.offset < 0)
            continue;
        size_t i = slot.hash & mask;
        while (m_slots[i].offset >= 0)
            i = (i + 1) & mask;
        m_slots[i] = std::move(slot);
    }
}

QString Utf8TextPool::text(const char *bytes, qsizetype length)
{
    if (length == 0)
        return QString();
    if (length > kMaxPooledBytes)
        return convert(bytes, length);
    // At most half used, so probing stays short.
    if (size_t(m_count) * 2 >= m_slots.size() && m_count < kMaxTexts)
        grow();
    const size_t mask = m_slots.size() - 1;
    const size_t hash = qHashBits(bytes, size_t(length));
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot &slot = m_slots[i];
        if (slot.offset < 0) {
            QString text = convert(bytes, length);
            // Once the pool holds kMaxTexts entries, a new text is still converted and returned
            // but is not stored.
            if (m_count < kMaxTexts) {
                slot.hash = hash;
                slot.offset = m_keys.size();
                slot.length = length;
                slot.text = text;
                m_keys.append(bytes, length);
                ++m_count;
            }
            return text;
        }
        // Comparing the hash and length first means memcmp runs only on a likely match.
        if (slot.hash == hash && slot.length == length
            && std::memcmp(m_keys.constData() + slot.offset, bytes, size_t(length)) == 0)
            return slot.text;
    }
}

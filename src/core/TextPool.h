// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

// Decodes stored texts into QStrings, handing out one shared QString for
// every repeat of a short text (equal bytes decode to equal text, so a
// repeat skips the decoding as well as the allocation). Lists read from files repeat the same
// statuses, cities, plans and first names over and over; sharing them
// saves an allocation per value and most of the memory a large list
// takes. QString is implicitly shared, so a record that edits its copy
// never changes another.
//
// Only texts of up to kMaxPooledBytes are pooled, and at most kMaxTexts
// distinct ones. A pool whose texts turn out not to repeat (e-mail
// addresses, notes) stops looking them up, so a column of unique values
// costs next to nothing beyond converting it. Keep one pool per column.
//
// With the UTF-8 decoder, the texts that are not shared (a column of
// e-mail addresses) are decoded one after the other into a block of
// kBlockUnits that they all point into, instead of an allocation each:
// a million addresses make a few thousand allocations and no header or
// rounding each. A block is freed with the last of its texts, so a text
// kept alone keeps its block's memory; a text that is changed gets a copy
// of its own, as any shared QString does.
class TextPool
{
public:
    static constexpr qsizetype kMaxPooledBytes = 32;
    static constexpr qsizetype kMaxTexts = 1 << 13;
    static constexpr qsizetype kBlockUnits = 1 << 15;

    // Turns length bytes into their text.
    using Decoder = QString (*)(const char *bytes, qsizetype length);

    explicit TextPool(Decoder decode = &utf8) : m_decode(decode) {}
    TextPool(TextPool &&other) noexcept;
    TextPool &operator=(TextPool &&other) noexcept;
    ~TextPool();

    // The decoded text of the bytes.
    QString text(const char *bytes, qsizetype length);

    // UTF-8, invalid sequences read as QString::fromUtf8 reads them; a
    // U+FEFF first stays, as every other character does.
    static QString utf8(const char *bytes, qsizetype length);

    // How many distinct texts are pooled.
    qsizetype size() const { return m_count; }
    // False once the pool has found its texts do not repeat.
    bool pooling() const { return m_pooling; }

private:
    // A text's bytes as four words, loaded so that together they cover
    // every byte (words overlapping rather than reading past the end; a
    // short text leaves words zero). For texts of one length equal words
    // mean equal bytes, so a lookup compares a few words, never bytes, and
    // neither loading nor hashing branches on the length.
    struct Key
    {
        quint64 words[kMaxPooledBytes / 8] = {};
        // Never 0: the empty text is never pooled.
        qint32 length = 0;
        quint64 hash() const;
    };
    static Key keyOf(const char *bytes, qsizetype length);
    template<typename Word>
    static Word loadWord(const char *bytes)
    {
        Word word;
        std::memcpy(&word, bytes, sizeof word);
        return word;
    }

    // A pooled text and the references to it taken ahead: a repeat is
    // handed out on one of them, without an atomic increment of its own.
    // Such an increment waits until every store before it has left the
    // processor, and a load stores rows into fresh memory all the time.
    // The references left over go back with the slot, so once the pool is
    // gone a text counts its holders only.
    // One cache line: the key's words and length, then the slot's own.
    struct alignas(64) Slot
    {
        quint64 words[kMaxPooledBytes / 8] = {};
        // 0 in an unused slot: the empty text is never pooled.
        qint32 length = 0;
        qint32 credits = 0;
        QString text;

        Key key() const;
        bool holds(const Key &key) const;
    };
    static_assert(sizeof(Slot) == 64);
    // The references a slot or a block takes at a time.
    static constexpr qint32 kCredits = 1 << 12;

    void grow();
    void dropSlots();
    QString share(Slot &slot);
    // text() past its first probe: a text met first, the trial of whether
    // texts repeat, a collision, or a text that is not pooled.
    QString lookUp(const char *bytes, qsizetype length);
    // After this many lookups a pool that found fewer repeats than one in
    // four stops looking.
    static constexpr qint64 kTrialLookups = 4096;
    // The text of bytes that are not shared: from the block, or an
    // allocation of its own for a long one or another decoder.
    QString unshared(const char *bytes, qsizetype length);
    // Gives back the references the block took ahead and did not hand out.
    void releaseBlock();

    Decoder m_decode;
    // The block the texts that are not shared go into, how much of it they
    // have taken, and how many of the references it took ahead are left.
    QString::DataPointer m_block;
    qsizetype m_blockUsed = 0;
    qint32 m_blockCredits = 0;
    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    qsizetype m_count = 0;
    bool m_pooling = true;
    qint64 m_lookups = 0;
    qint64 m_hits = 0;
};

// A pool for each of the first kColumns columns of a table of texts; later
// columns are decoded without pooling, so a table of thousands of columns
// keeps small.
class ColumnTextPools
{
public:
    static constexpr qsizetype kColumns = 64;

    explicit ColumnTextPools(TextPool::Decoder decode = &TextPool::utf8) : m_decode(decode) {}

    // The decoded text of the bytes of a value in column (from 0).
    QString text(qsizetype column, const char *bytes, qsizetype length);

private:
    // A column without a pool yet, or past kColumns.
    QString firstText(qsizetype column, const char *bytes, qsizetype length);

    TextPool::Decoder m_decode;
    std::vector<TextPool> m_pools;
};

inline quint64 TextPool::Key::hash() const
{
    // The words are multiplied independently, so the processor works on
    // them side by side, then mixed.
    quint64 hash = quint64(length) ^ words[0] * 0x9E3779B97F4A7C15ULL ^ words[1] * 0xC2B2AE3D27D4EB4FULL
        ^ words[2] * 0x165667B19E3779F9ULL ^ words[3] * 0xBF58476D1CE4E5B9ULL;
    hash ^= hash >> 32;
    hash *= 0x94D049BB133111EBULL;
    hash ^= hash >> 29;
    return hash;
}

inline TextPool::Key TextPool::Slot::key() const
{
    Key key;
    std::copy(std::begin(words), std::end(words), key.words);
    key.length = length;
    return key;
}

inline bool TextPool::Slot::holds(const Key &key) const
{
    return ((words[0] ^ key.words[0]) | (words[1] ^ key.words[1]) | (words[2] ^ key.words[2])
            | (words[3] ^ key.words[3]) | quint64(length ^ key.length))
        == 0;
}

inline TextPool::Key TextPool::keyOf(const char *bytes, qsizetype length)
{
    Key key;
    key.length = qint32(length);
    if (length >= 8) {
        const qsizetype last = length - 8;
        key.words[0] = loadWord<quint64>(bytes);
        key.words[1] = loadWord<quint64>(bytes + std::min<qsizetype>(8, last));
        key.words[2] = loadWord<quint64>(bytes + std::min<qsizetype>(16, last));
        key.words[3] = loadWord<quint64>(bytes + last);
    } else if (length >= 4) {
        key.words[0] = loadWord<quint32>(bytes) | quint64(loadWord<quint32>(bytes + length - 4)) << 32;
    } else {
        key.words[0] = quint64(quint8(bytes[0])) | quint64(quint8(bytes[length / 2])) << 8
            | quint64(quint8(bytes[length - 1])) << 16;
    }
    return key;
}

inline QString TextPool::share(Slot &slot)
{
    QString::DataPointer &data = slot.text.data_ptr();
    if (!data.d_ptr())
        return slot.text;
    if (slot.credits == 0) {
        data.d_ptr()->ref_.fetchAndAddOrdered(kCredits);
        slot.credits = kCredits;
    }
    --slot.credits;
    return QString(QString::DataPointer(data.d_ptr(), data.data(), data.size));
}

// A repeat found at the first probe, which is most lookups, without a call.
inline QString TextPool::text(const char *bytes, qsizetype length)
{
    if (length > 0 && length <= kMaxPooledBytes && !m_slots.empty() && m_lookups + 1 != kTrialLookups) {
        const Key key = keyOf(bytes, length);
        Slot &slot = m_slots[key.hash() & m_mask];
        if (slot.holds(key)) {
            ++m_lookups;
            ++m_hits;
            return share(slot);
        }
    }
    return lookUp(bytes, length);
}

// The texts of the first columns, looked up without a call.
inline QString ColumnTextPools::text(qsizetype column, const char *bytes, qsizetype length)
{
    if (column < qsizetype(m_pools.size()))
        return m_pools[size_t(column)].text(bytes, length);
    return firstText(column, bytes, length);
}

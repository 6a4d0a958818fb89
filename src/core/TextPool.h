// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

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

    // The decoded text of the bytes.
    QString text(const char *bytes, qsizetype length);

    // UTF-8, invalid sequences read as QString::fromUtf8 reads them.
    static QString utf8(const char *bytes, qsizetype length);

    // How many distinct texts are pooled.
    qsizetype size() const { return m_count; }
    // False once the pool has found its texts do not repeat.
    bool pooling() const { return m_pooling; }

private:
    // A text's bytes as up to four words, loaded so that together they
    // cover every byte (the last word overlapping the one before rather
    // than reading past the end). For texts of one length equal words mean
    // equal bytes, so a lookup compares a few words, never bytes.
    struct Key
    {
        quint64 words[kMaxPooledBytes / 8] = {};
        qint32 length = 0;
        quint64 hash() const;
        bool operator==(const Key &other) const;
    };
    static Key keyOf(const char *bytes, qsizetype length);

    struct Slot
    {
        Key key;
        bool used = false;
        QString text;
    };

    void grow();
    // The text of bytes that are not shared: from the block, or an
    // allocation of its own for a long one or another decoder.
    QString unshared(const char *bytes, qsizetype length);

    Decoder m_decode;
    // The block the texts that are not shared go into, and how much of
    // it they have taken.
    QString::DataPointer m_block;
    qsizetype m_blockUsed = 0;
    std::vector<Slot> m_slots;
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
    TextPool::Decoder m_decode;
    std::vector<TextPool> m_pools;
};

inline quint64 TextPool::Key::hash() const
{
    quint64 hash = quint64(length) * 0x9E3779B97F4A7C15ULL;
    for (qsizetype i = 0; i < (length + 7) / 8; ++i) {
        hash = (hash ^ words[i]) * 0xBF58476D1CE4E5B9ULL;
        hash ^= hash >> 31;
    }
    return hash;
}

inline bool TextPool::Key::operator==(const Key &other) const
{
    // Unused words are zero in both.
    return length == other.length && words[0] == other.words[0] && words[1] == other.words[1]
        && words[2] == other.words[2] && words[3] == other.words[3];
}

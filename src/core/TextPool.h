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
class TextPool
{
public:
    static constexpr qsizetype kMaxPooledBytes = 32;
    static constexpr qsizetype kMaxTexts = 1 << 13;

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
    struct Slot
    {
        quint64 hash = 0;
        qint32 length = -1; // -1: empty
        char key[kMaxPooledBytes];
        QString text;
    };

    void grow();

    Decoder m_decode;
    std::vector<Slot> m_slots;
    qsizetype m_count = 0;
    bool m_pooling = true;
    qint64 m_lookups = 0;
    qint64 m_hits = 0;
};

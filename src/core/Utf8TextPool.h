// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// Turns UTF-8 texts into QStrings, handing out one shared QString for
// every repeat of a short text. Lists read from files repeat the same
// statuses, cities, plans and first names over and over; sharing them
// saves an allocation per value and most of the memory a large list
// takes. QString is implicitly shared, so a record that edits its copy
// never changes another.
//
// Only texts of up to kMaxPooledBytes are pooled, and at most kMaxTexts
// distinct ones: past that, texts are converted on their own, so a file of
// unique values costs a lookup per value and nothing more.
class Utf8TextPool
{
public:
    static constexpr qsizetype kMaxPooledBytes = 32;
    static constexpr qsizetype kMaxTexts = 1 << 15;

    // The text of the bytes, read as UTF-8 (invalid sequences as
    // QString::fromUtf8 reads them).
    QString text(const char *bytes, qsizetype length);

    // How many distinct texts are pooled.
    qsizetype size() const { return m_count; }

private:
    struct Slot
    {
        size_t hash = 0;
        qsizetype offset = -1; // of the key bytes in m_keys; -1: empty
        qsizetype length = 0;
        QString text;
    };

    static QString convert(const char *bytes, qsizetype length);
    void grow();

    std::vector<Slot> m_slots;
    QByteArray m_keys;
    qsizetype m_count = 0;
};

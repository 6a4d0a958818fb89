// SPDX-License-Identifier: GPL-3.0-or-later
#include "merge/PlaceholderText.h"

#include <algorithm>

// Scans left to right, so m_marks is filled in ascending order, which find and apply rely on. A
// "(" that does not begin the three-character opening is skipped, so a text with no "(~ " leaves
// m_marks empty.
PlaceholderText::PlaceholderText(const QString &text) : m_text(text)
{
    // A search for the single character is vectorised; most bodies have few
    // "(" and fewer "(~ ".
    const QStringView view(m_text);
    qsizetype at = view.indexOf(QLatin1Char('('));
    while (at >= 0) {
        if (opensAt(at))
            m_marks.append(at);
        at = view.indexOf(QLatin1Char('('), at + 1);
    }
}

// The bounds test makes any position too near the end false. For example, in a text of 5
// characters, position 3 needs 3 + 3 = 6 > 5 characters and is rejected.
bool PlaceholderText::opensAt(qsizetype position) const
{
    return position >= 0 && position + kOpening.size() <= m_text.size() &&
           QStringView(m_text).sliced(position, kOpening.size()) == kOpening;
}

bool PlaceholderText::holdsPrefix(QStringView prefix) const
{
    return std::any_of(m_marks.cbegin(), m_marks.cend(),
                       [&](qsizetype mark) { return QStringView(m_text).sliced(mark).startsWith(prefix); });
}

QList<qsizetype> PlaceholderText::find(QStringView literal) const
{
    QList<qsizetype> hits;
    // end is where the last accepted hit stops. A mark before it lies inside that hit, so hits
    // never overlap, and apply can copy the text between consecutive hits.
    qsizetype end = 0;
    for (const qsizetype mark : m_marks) {
        if (mark >= end && QStringView(m_text).sliced(mark).startsWith(literal)) {
            hits.append(mark);
            end = mark + literal.size();
        }
    }
    return hits;
}

void PlaceholderText::apply(const QList<qsizetype> &hits, qsizetype literalSize, const QStringList &values)
{
    // grown is negative when the values are shorter than the literal, hence the clamp on reserve.
    // For example, a 10-character literal with the values "abc" and a 20-character value gives -7
    // + 10 = 3.
    qsizetype grown = 0;
    for (const QString &value : values)
        grown += value.size() - literalSize;
    QString out;
    out.reserve(m_text.size() + std::max<qsizetype>(grown, 0));
    QList<qsizetype> marks;
    marks.reserve(m_marks.size());
    // Where inserted values stand in out: only there (and two characters
    // before) can a new "(~ " have formed.
    QList<std::pair<qsizetype, qsizetype>> inserted;
    qsizetype copied = 0;
    qsizetype markIndex = 0;
    for (qsizetype i = 0; i < hits.size(); ++i) {
        const qsizetype hit = hits[i];
        // The gap between out and the source at this point is how far every surviving mark before
        // this hit has moved.
        const qsizetype shift = out.size() - copied;
        for (; markIndex < m_marks.size() && m_marks[markIndex] < hit; ++markIndex)
            marks.append(m_marks[markIndex] + shift);
        out.append(QStringView(m_text).sliced(copied, hit - copied));
        inserted.append({out.size(), values[i].size()});
        out.append(values[i]);
        copied = hit + literalSize;
        // Marks inside the replaced placeholder went with it.
        while (markIndex < m_marks.size() && m_marks[markIndex] < copied)
            ++markIndex;
    }
    const qsizetype shift = out.size() - copied;
    for (; markIndex < m_marks.size(); ++markIndex)
        marks.append(m_marks[markIndex] + shift);
    out.append(QStringView(m_text).sliced(copied));
    m_text = std::move(out);

    // A value can complete "(~" left just before it, or hold an opening itself, so each inserted
    // range is rescanned from two characters earlier. scanned keeps adjacent ranges from being
    // scanned twice.
    qsizetype scanned = 0;
    for (const auto &[start, size] : inserted) {
        for (qsizetype at = std::max(start - 2, scanned); at < start + size; ++at) {
            if (opensAt(at))
                marks.append(at);
        }
        scanned = start + size;
    }
    // Marks found in values were appended after all shifted marks. Sorting restores the ascending
    // order that find's overlap check needs.
    std::sort(marks.begin(), marks.end());
    m_marks = std::move(marks);
}

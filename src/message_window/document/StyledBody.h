// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/StyleRun.h"

#include <QList>
#include <QString>

class QTextDocument;

// The visual editor's styled text as the message document keeps it: runs of
// one style each, in order, and one alignment per paragraph.
//
// Paragraphs are separated by "\n" inside the run texts; a paragraph break
// belongs to the run before it. Runs are never empty, and neighbouring runs
// differ in style. There is always one alignment per paragraph, so an empty
// body has one paragraph.
class StyledBody
{
public:
    // Paragraph alignments as the styled editor codes them.
    enum Alignment : qint32 { AlignDefault = 0, AlignLeft = 1, AlignCenter = 2, AlignRight = 3 };

    // One paragraph's place in the whole text, in UTF-16 units with a break
    // counting one: where it starts, where it ends (the offset of its break,
    // or of the end of the text), and its length without the break.
    struct Paragraph
    {
        qint32 start = 0;
        qint32 end = 0;
        qint32 length = 0;
        qint32 alignment = AlignDefault;
    };

    const QList<StyleRun> &runs() const { return m_runs; }
    const QList<qint32> &alignments() const { return m_alignments; }
    QString text() const;
    bool isEmpty() const { return m_runs.isEmpty(); }
    qsizetype paragraphCount() const { return m_alignments.size(); }
    QList<Paragraph> paragraphs() const;

    // Appends text in the style of the run (its Text is not read). Carriage
    // returns, CR LF pairs and paragraph separators become "\n", also where a
    // CR ends one appended text and its LF starts the next; every break opens
    // a paragraph with the default alignment.
    void append(const QString &text, const StyleRun &style);
    // An alignment outside 0 to 3 counts as the default. Paragraphs past the
    // last are ignored.
    void setAlignment(qsizetype paragraph, qint32 alignment);

    // The editor's document as runs: blocks and fragments merged into the
    // longest stretches of one style, the document's default font filling in
    // what a fragment leaves unset.
    static StyledBody fromTextDocument(const QTextDocument &document);
    // Replaces the document's content with this text and its alignments.
    void toTextDocument(QTextDocument &document) const;

    bool operator==(const StyledBody &other) const;
    bool operator!=(const StyledBody &other) const { return !(*this == other); }

private:
    void appendPiece(const QString &piece, const StyleRun &style);

    QList<StyleRun> m_runs;
    QList<qint32> m_alignments{AlignDefault};
    bool m_pendingCarriageReturn = false;
};

// Two styles are the same when every property a run stores is equal: the
// font name exactly, the size, the colour's red, green and blue, and the
// three flags.
bool sameStyle(const StyleRun &a, const StyleRun &b);

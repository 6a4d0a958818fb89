// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_window/document/StyledBody.h"

#include "merge/StyledTextHTML.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

qint32 alignmentOf(const QTextBlockFormat &format)
{
    // No alignment property reads as default, so it stays distinct from an explicit left.
    if (!format.hasProperty(QTextFormat::BlockAlignment))
        return StyledBody::AlignDefault;
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    // Center is tested first. Leading counts as left and Trailing as right, whatever the layout
    // direction.
    if (alignment & Qt::AlignHCenter)
        return StyledBody::AlignCenter;
    if (alignment & (Qt::AlignRight | Qt::AlignTrailing))
        return StyledBody::AlignRight;
    if (alignment & (Qt::AlignLeft | Qt::AlignLeading))
        return StyledBody::AlignLeft;
    // Justified text has no code of its own in the editor.
    return StyledBody::AlignDefault;
}

void applyAlignment(QTextBlockFormat &format, qint32 alignment)
{
    switch (alignment) {
    case StyledBody::AlignLeft:
        format.setAlignment(Qt::AlignLeft);
        break;
    case StyledBody::AlignCenter:
        format.setAlignment(Qt::AlignHCenter);
        break;
    case StyledBody::AlignRight:
        format.setAlignment(Qt::AlignRight);
        break;
    default:
        // Clearing the property makes alignmentOf read it back as default.
        format.clearProperty(QTextFormat::BlockAlignment);
        break;
    }
}

QTextCharFormat charFormatOf(const StyleRun &style)
{
    QTextCharFormat format;
    // An empty font name or a size of 0 or less leaves that property unset, so the document's
    // default applies.
    if (!style.Font.isEmpty())
        format.setFontFamilies({style.Font});
    if (style.Size > 0)
        format.setFontPointSize(style.Size);
    format.setFontWeight(style.Bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(style.Italic);
    format.setFontUnderline(style.Underline);
    // QColor::rgb() is opaque, so any alpha in the style is dropped.
    format.setForeground(QColor(style.TextColor.rgb()));
    return format;
}

bool isBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator;
}

} // namespace

// Text is not compared, and colours are compared by their opaque RGB value.
bool sameStyle(const StyleRun &a, const StyleRun &b)
{
    return a.Font == b.Font && a.Size == b.Size && a.TextColor.rgb() == b.TextColor.rgb() && a.Bold == b.Bold &&
           a.Italic == b.Italic && a.Underline == b.Underline;
}

QString StyledBody::text() const
{
    QString whole;
    for (const StyleRun &run : m_runs)
        whole += run.Text;
    return whole;
}

QList<StyledBody::Paragraph> StyledBody::paragraphs() const
{
    QList<Paragraph> result;
    result.reserve(m_alignments.size());
    Paragraph current;
    qint32 position = 0;
    // Positions count UTF-16 units across all runs; the '\n' itself belongs to neither paragraph.
    // For example, "ab\nc" gives start 0, end 2, length 2 and then start 3, end 4, length 1.
    for (const StyleRun &run : m_runs) {
        for (const QChar c : run.Text) {
            if (c == QLatin1Char('\n')) {
                current.end = position;
                current.length = position - current.start;
                result.append(current);
                current = Paragraph();
                current.start = position + 1;
            }
            ++position;
        }
    }
    current.end = position;
    current.length = position - current.start;
    result.append(current);
    // Paragraphs without a stored alignment keep Paragraph's default.
    for (qsizetype i = 0; i < result.size() && i < m_alignments.size(); ++i)
        result[i].alignment = m_alignments.at(i);
    return result;
}

void StyledBody::append(const QString &text, const StyleRun &style)
{
    QString piece;
    piece.reserve(text.size());
    for (const QChar c : text) {
        // m_pendingCarriageReturn lasts across calls, so a CR ending one call and an LF starting
        // the next make one break.
        if (c == QLatin1Char('\n') && m_pendingCarriageReturn) {
            // The second half of a CR LF pair.
            m_pendingCarriageReturn = false;
            continue;
        }
        m_pendingCarriageReturn = c == QLatin1Char('\r');
        // For example, "a\r\nb\rc" becomes "a\nb\nc".
        piece += isBreak(c) ? QChar(QLatin1Char('\n')) : c;
    }
    appendPiece(piece, style);
}

void StyledBody::appendPiece(const QString &piece, const StyleRun &style)
{
    if (piece.isEmpty())
        return;
    // Each '\n' in the piece appends one AlignDefault entry at the end.
    m_alignments.insert(m_alignments.size(), piece.count(QLatin1Char('\n')), AlignDefault);
    // Text in the same style as the last run joins it, so adjacent runs always differ in style.
    if (!m_runs.isEmpty() && sameStyle(m_runs.last(), style)) {
        m_runs.last().Text += piece;
        return;
    }
    StyleRun run = style;
    run.Text = piece;
    run.TextColor = QColor(style.TextColor.rgb());
    m_runs.append(run);
}

void StyledBody::setAlignment(qsizetype paragraph, qint32 alignment)
{
    if (paragraph < 0 || paragraph >= m_alignments.size())
        return;
    // An alignment code outside AlignDefault..AlignRight is stored as AlignDefault.
    m_alignments[paragraph] = alignment >= AlignDefault && alignment <= AlignRight ? alignment : AlignDefault;
}

StyledBody StyledBody::fromTextDocument(const QTextDocument &document)
{
    StyledBody body;
    for (const Engine::StyledRun &run : Engine::StyleRuns(document))
        body.append(run.style.Text, run.style);
    qsizetype paragraph = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        body.setAlignment(paragraph++, alignmentOf(block.blockFormat()));
    return body;
}

void StyledBody::toTextDocument(QTextDocument &document) const
{
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (const StyleRun &run : m_runs) {
        const QTextCharFormat format = charFormatOf(run);
        qsizetype start = 0;
        // `<=` lets text ending in '\n' finish cleanly. For "ab\n", "ab" and a block are inserted,
        // then start equals the size, no '\n' is found, and the loop stops.
        while (start <= run.Text.size()) {
            qsizetype end = run.Text.indexOf(QLatin1Char('\n'), start);
            const bool lastLine = end < 0;
            if (lastLine)
                end = run.Text.size();
            if (end > start)
                cursor.insertText(run.Text.mid(start, end - start), format);
            if (lastLine)
                break;
            // The paragraph end carries the style of the text before it, as
            // it does when typed.
            cursor.setBlockCharFormat(format);
            // The new block gets an empty block format; alignments are set after all text is in.
            cursor.insertBlock(QTextBlockFormat(), format);
            start = end + 1;
        }
    }
    qsizetype paragraph = 0;
    // Blocks and alignments are paired in order, and the loop stops at whichever runs out first.
    for (QTextBlock block = document.begin(); block.isValid() && paragraph < m_alignments.size();
         block = block.next(), ++paragraph) {
        QTextBlockFormat format = block.blockFormat();
        applyAlignment(format, m_alignments.at(paragraph));
        QTextCursor(block).setBlockFormat(format);
    }
    cursor.endEditBlock();
}

bool StyledBody::operator==(const StyledBody &other) const
{
    // The runs must match one for one, so equal text split into runs at different places compares
    // unequal.
    if (m_alignments != other.m_alignments || m_runs.size() != other.m_runs.size())
        return false;
    for (qsizetype i = 0; i < m_runs.size(); ++i) {
        if (m_runs.at(i).Text != other.m_runs.at(i).Text || !sameStyle(m_runs.at(i), other.m_runs.at(i)))
            return false;
    }
    return true;
}

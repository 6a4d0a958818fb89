// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/StyledTextArea.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

namespace StyledTextArea {

namespace {

// The document turns "\r\n" into one paragraph end; with single "\n" the
// text and the document keep the same positions.
QString documentText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The style of the character at position: the cursor after a character
// carries that character's format.
QTextCharFormat formatAt(QTextDocument &document, int position)
{
    QTextCursor cursor(&document);
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

} // namespace

void ReplaceRange(QTextDocument &document, int start, int length, const QString &text)
{
    const QTextCharFormat format = formatAt(document, start);
    QTextCursor cursor(&document);
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    if (text.isEmpty())
        cursor.removeSelectedText();
    else
        cursor.insertText(documentText(text), format);
}

void StyleReplaceEach(QTextDocument &document, const QString &find, const std::function<QString()> &replacementFor,
                      Qt::CaseSensitivity cs)
{
    if (find.isEmpty())
        return;
    QString plain = document.toPlainText();
    qsizetype from = 0;
    qsizetype hit;
    while ((hit = plain.indexOf(find, from, cs)) >= 0) {
        const QString value = documentText(replacementFor());
        ReplaceRange(document, int(hit), int(find.size()), value);
        plain.replace(hit, find.size(), value);
        from = hit + value.size();
    }
}

void StyleReplaceAll(QTextDocument &document, const QString &find, const QString &replacement,
                     Qt::CaseSensitivity cs)
{
    StyleReplaceEach(document, find, [&replacement] { return replacement; }, cs);
}

void StyleReplace(QTextDocument &document, const QString &find, const QString &replacement, Qt::CaseSensitivity cs)
{
    if (find.isEmpty())
        return;
    const qsizetype hit = document.toPlainText().indexOf(find, 0, cs);
    if (hit >= 0)
        ReplaceRange(document, int(hit), int(find.size()), replacement);
}

void MakeSingleRuns(QTextDocument &document, const QString &opening, const QString &closing)
{
    const QString plain = document.toPlainText();
    qsizetype start = plain.indexOf(opening);
    while (start >= 0) {
        const qsizetype end = plain.indexOf(closing, start);
        if (end < 0)
            return;
        const qsizetype length = end + closing.size() - start;
        // The stretch takes the style of its first character; its own
        // characters stay (the plain text shows a no-break space as a blank
        // and a line break as a paragraph end, so writing it back would
        // change them).
        const QTextCharFormat format = formatAt(document, int(start));
        QTextCursor cursor(&document);
        cursor.setPosition(int(start));
        cursor.setPosition(int(start + length), QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
        start = plain.indexOf(opening, start + length - 1);
    }
}

void CopyDocument(const QTextDocument &source, QTextDocument &target)
{
    target.clear();
    target.setDefaultFont(source.defaultFont());
    QTextCursor cursor(&target);
    for (QTextBlock block = source.begin(); block.isValid(); block = block.next()) {
        if (block == source.begin()) {
            cursor.setBlockFormat(block.blockFormat());
            cursor.setBlockCharFormat(block.charFormat());
        } else {
            cursor.insertBlock(block.blockFormat(), block.charFormat());
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                cursor.insertText(fragment.text(), fragment.charFormat());
        }
    }
}

} // namespace StyledTextArea

// SPDX-License-Identifier: GPL-3.0-or-later
#include "styled_helper.h"

#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

// Reads the markup one character at a time. format holds the current character style and applies
// to the text and paragraphs inserted after it, until a later code changes it.
void fillStyledDocument(QTextDocument &document, const QString &markup)
{
    // Clearing the document and setting the default font first is what makes plain text Helvetica
    // 12, the font that plainDeclaration describes.
    document.clear();
    document.setDefaultFont(QFont(QStringLiteral("Helvetica"), 12));
    QTextCursor cursor(&document);
    QTextCharFormat format;
    auto align = [&](Qt::Alignment alignment) {
        QTextBlockFormat block = cursor.blockFormat();
        block.setAlignment(alignment);
        cursor.setBlockFormat(block);
    };
    qsizetype i = 0;
    while (i < markup.size()) {
        const QChar c = markup.at(i);
        if (c == QLatin1Char('\n')) {
            cursor.insertBlock(QTextBlockFormat(), format);
            ++i;
            continue;
        }
        if (c != QLatin1Char('{')) {
            cursor.insertText(QString(c), format);
            ++i;
            continue;
        }
        // Everything between the brace and the next closing brace is one code. A code not listed
        // below changes nothing.
        const qsizetype close = markup.indexOf(QLatin1Char('}'), i);
        const QString code = markup.mid(i + 1, close - i - 1);
        i = close + 1;
        if (code == QLatin1String("b"))
            format.setFontWeight(QFont::Bold);
        else if (code == QLatin1String("i"))
            format.setFontItalic(true);
        else if (code == QLatin1String("u"))
            format.setFontUnderline(true);
        else if (code == QLatin1String("/"))
            format = QTextCharFormat();
        else if (code.startsWith(QLatin1Char('#')))
            format.setForeground(QColor(code));
        else if (code.startsWith(QLatin1String("f:")))
            format.setFontFamilies({code.mid(2)});
        else if (code.startsWith(QLatin1String("s:")))
            format.setFontPointSize(code.mid(2).toDouble());
        else if (code == QLatin1String("c"))
            align(Qt::AlignHCenter);
        else if (code == QLatin1String("r"))
            align(Qt::AlignRight);
        else if (code == QLatin1String("l"))
            align(Qt::AlignLeft);
        // An empty paragraph shows its style only through its own format.
        if (cursor.block().length() == 1)
            cursor.setBlockCharFormat(format);
    }
}

QString plainDeclaration()
{
    return QStringLiteral("font-family: \"Helvetica\";font-size: 12pt;color: #000000;");
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "merge/StyledTextHTML.h"

#include "core/UniversalExtension.h"

#include <QFont>
#include <QHash>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

namespace Engine {

namespace {

StyleRun styleOf(const QTextCharFormat &format, const QFont &defaultFont)
{
    // Properties the text does not set come from the document's font, as
    // they do on screen.
    const QFont font = format.font().resolve(defaultFont);
    StyleRun style;
    const QStringList families = font.families();
    style.Font = families.isEmpty() ? font.family() : families.first();
    style.Size = float(font.pointSizeF());
    if (format.foreground().style() != Qt::NoBrush)
        style.TextColor = format.foreground().color();
    style.Bold = font.bold();
    style.Italic = font.italic();
    style.Underline = font.underline();
    return style;
}

void appendPiece(QList<StyledRun> &runs, QString text, const StyleRun &style, int start)
{
    if (text.isEmpty())
        return;
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    if (!runs.isEmpty() && UniversalExtension::EqualToTVX(runs.last().style, style)) {
        runs.last().style.Text += text;
        return;
    }
    StyledRun run;
    run.style = style;
    run.style.Text = text;
    run.start = start;
    runs.append(run);
}

// 3 right, 2 centre, 1 anything else.
int alignmentCode(const QTextDocument &document, int position)
{
    const Qt::Alignment alignment = document.findBlock(position).blockFormat().alignment();
    if (alignment & Qt::AlignHCenter)
        return 2;
    if ((alignment & Qt::AlignRight) && !(alignment & Qt::AlignLeft))
        return 3;
    return 1;
}

// The CSS generic family a desktop family name stands for ("Sans Serif" is
// what the editor shows when the desktop names no font of its own), or
// empty for a real family. No mail reader knows the desktop's names.
QString genericFamilyOf(const QString &family)
{
    static const QHash<QString, QString> generics = {
        {QStringLiteral("sans serif"), QStringLiteral("sans-serif")},
        {QStringLiteral("sans-serif"), QStringLiteral("sans-serif")},
        {QStringLiteral("sans"), QStringLiteral("sans-serif")},
        {QStringLiteral("serif"), QStringLiteral("serif")},
        {QStringLiteral("monospace"), QStringLiteral("monospace")},
        {QStringLiteral("mono"), QStringLiteral("monospace")},
        {QStringLiteral("cursive"), QStringLiteral("cursive")},
        {QStringLiteral("fantasy"), QStringLiteral("fantasy")},
    };
    return generics.value(family.trimmed().toLower());
}

// A real family as a CSS string. A quote, a backslash or a line end would
// end the string early and "<" could close the style element, so those
// become CSS escapes; a name as the font menu lists it passes unchanged.
QString cssFamilyString(const QString &family)
{
    QString text = QStringLiteral("\"");
    for (const QChar c : family) {
        if (c == QLatin1Char('<') || c.unicode() < 0x20 || c.unicode() == 0x7F) {
            text += QStringLiteral("\\%1 ").arg(c.unicode(), 0, 16);
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            text += QLatin1Char('\\');
        text += c;
    }
    return text + QLatin1Char('"');
}

QString declarationOf(const StyleRun &style)
{
    // Sizes are the editor's points: a reader then shows the text as large
    // as the editor did.
    const QString generic = genericFamilyOf(style.Font);
    QString text = QStringLiteral("font-family: ") + (generic.isEmpty() ? cssFamilyString(style.Font) : generic) +
                   QStringLiteral(";font-size: ") + QString::number(style.Size) + QStringLiteral("pt;color: #") +
                   UniversalExtension::ToHexTVX(style.TextColor) + QLatin1Char(';');
    if (style.Bold)
        text += QStringLiteral("font-weight: bold;");
    if (style.Underline)
        text += QStringLiteral("text-decoration: underline;");
    if (style.Italic)
        text += QStringLiteral("font-style: italic;");
    return text;
}

class Converter
{
public:
    explicit Converter(const QTextDocument &document) : m_document(document) {}

    StyledHTML run()
    {
        for (const StyledRun &run : StyleRuns(m_document))
            addRun(run);
        closeSpan();
        closeBlock();
        return {m_rules.join(QLatin1Char('\n')), m_body};
    }

private:
    void addRun(const StyledRun &run)
    {
        const QString &text = run.style.Text;
        if (QString(text).remove(QLatin1Char('\n')).trimmed().isEmpty()) {
            // Line ends and blanks only: they go wherever the body stands.
            m_body += QString(text).replace(QLatin1Char('\n'), QStringLiteral("<br>"));
            return;
        }
        qsizetype lineStart = 0;
        while (lineStart <= text.size()) {
            qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), lineStart);
            if (lineEnd < 0)
                lineEnd = text.size();
            if (lineEnd == lineStart) {
                closeSpan();
                closeBlock();
            } else {
                addLine(run, QStringView(text).sliced(lineStart, lineEnd - lineStart), run.start + int(lineStart));
                // Two lines of one run stand in blocks of their own, so each
                // keeps the alignment of its paragraph.
                if (lineEnd < text.size()) {
                    closeSpan();
                    closeBlock();
                }
            }
            lineStart = lineEnd + 1;
        }
    }

    void addLine(const StyledRun &run, QStringView line, int position)
    {
        const int code = alignmentCode(m_document, position);
        if (!m_blockOpen || code != m_blockAlignment) {
            closeSpan();
            closeBlock();
            m_body += code == 3   ? QStringLiteral("<div align='right'>")
                      : code == 2 ? QStringLiteral("<div align='center'>")
                                  : QStringLiteral("<div align='left'>");
            m_blockOpen = true;
            m_blockAlignment = code;
        }
        if (!m_spanOpen || !UniversalExtension::EqualToTVX(run.style, m_spanStyle)) {
            closeSpan();
            const QString declaration = declarationOf(run.style);
            qsizetype index = m_styles.indexOf(declaration);
            if (index < 0) {
                index = m_styles.size();
                m_styles.append(declaration);
                m_rules.append(QStringLiteral("\t\tspan.custom") + QString::number(index) + QLatin1Char('{') +
                               declaration + QLatin1Char('}'));
            }
            m_body += QStringLiteral("<span class='custom") + QString::number(index) + QStringLiteral("'>");
            m_spanOpen = true;
            m_spanStyle = run.style;
        }
        m_body += line.toString().toHtmlEscaped();
    }

    void closeSpan()
    {
        if (m_spanOpen)
            m_body += QStringLiteral("</span>");
        m_spanOpen = false;
    }

    void closeBlock()
    {
        if (m_blockOpen)
            m_body += QStringLiteral("</div>");
        m_blockOpen = false;
    }

    const QTextDocument &m_document;
    QStringList m_styles;
    QStringList m_rules;
    QString m_body;
    bool m_blockOpen = false;
    int m_blockAlignment = 0;
    bool m_spanOpen = false;
    StyleRun m_spanStyle;
};

} // namespace

QList<StyledRun> StyleRuns(const QTextDocument &document)
{
    const QFont defaultFont = document.defaultFont();
    QList<StyledRun> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextCharFormat last = block.charFormat();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            last = fragment.charFormat();
            appendPiece(runs, fragment.text(), styleOf(last, defaultFont), fragment.position());
        }
        // The paragraph end carries the style of the text typed before it.
        if (block.next().isValid())
            appendPiece(runs, QStringLiteral("\n"), styleOf(last, defaultFont), block.position() + block.length() - 1);
    }
    return runs;
}

StyledHTML ConvertStyledText(const QTextDocument &field)
{
    return Converter(field).run();
}

QString MakeHTMLFromField(const QTextDocument &field)
{
    const StyledHTML html = ConvertStyledText(field);
    return html.rules + QStringView(kHTMLDelimiter) + html.body;
}

} // namespace Engine

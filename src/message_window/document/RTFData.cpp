// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_window/document/RTFData.h"

#include "message_window/document/RTFReader.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace RTFData {

namespace {

// Printable ASCII goes as it is, RTF's own three characters escaped;
// everything else as \uN (a UTF-16 unit, as a signed 16-bit number) with "?"
// for readers that know no Unicode. In a font name the ";" that would end
// the name is written as \uN too, and so is a tab: \tab is a word of the
// text, which font tables do not take.
void appendEscaped(QByteArray &out, QStringView text, bool fontName = false)
{
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (fontName && unit == u';') {
            out += "\\u59?";
        } else if (unit == u'\\' || unit == u'{' || unit == u'}') {
            out += '\\';
            out += char(unit);
        } else if (unit == u'\t' && !fontName) {
            out += "\\tab ";
        } else if (unit >= 0x20 && unit < 0x7F) {
            out += char(unit);
        } else {
            out += "\\u";
            out += QByteArray::number(qint16(unit));
            out += '?';
        }
    }
}

// Any other alignment value gives no control word, which leaves the paragraph at the reader's
// default.
QByteArray alignmentWord(qint32 alignment)
{
    switch (alignment) {
    case StyledBody::AlignLeft:
        return QByteArrayLiteral("\\ql");
    case StyledBody::AlignCenter:
        return QByteArrayLiteral("\\qc");
    case StyledBody::AlignRight:
        return QByteArrayLiteral("\\qr");
    default:
        return QByteArray();
    }
}

class Writer
{
public:
    explicit Writer(const StyledBody &body) : m_body(body) {}

    QByteArray run()
    {
        collectTables();
        QByteArray out = QByteArrayLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n");
        writeFontTable(out);
        writeColourTable(out);
        const QList<qint32> &alignments = m_body.alignments();
        qsizetype paragraph = 0;
        // QList::value answers 0 for an index past the end, so a body with fewer alignments than
        // paragraphs still gets a word for each paragraph.
        out += "\\pard" + alignmentWord(alignments.value(paragraph)) + '\n';
        for (const StyleRun &run : m_body.runs()) {
            writeStyle(out, run);
            qsizetype start = 0;
            for (;;) {
                // Each "\n" inside a run ends a paragraph with \par and opens the next one with
                // \pard and that paragraph's alignment. The run's character style is not written
                // again after the break.
                const qsizetype end = run.Text.indexOf(QLatin1Char('\n'), start);
                appendEscaped(out, QStringView(run.Text).mid(start, (end < 0 ? run.Text.size() : end) - start));
                if (end < 0)
                    break;
                ++paragraph;
                // The space ends the control word, so text that begins with a letter is not read
                // as part of it.
                out += "\\par\n\\pard" + alignmentWord(alignments.value(paragraph)) + ' ';
                start = end + 1;
            }
        }
        out += "}\n";
        return out;
    }

private:
    void collectTables()
    {
        for (const StyleRun &run : m_body.runs()) {
            if (!m_fonts.contains(run.Font)) {
                // Fonts are numbered in the order they first appear, so the first run's font is
                // \f0, which \deff0 makes the default.
                m_fonts.insert(run.Font, int(m_fontOrder.size()));
                m_fontOrder.append(run.Font);
            }
            // Alpha is dropped, so colours that differ only in alpha share one table entry.
            const QRgb rgb = run.TextColor.rgb() & 0xFFFFFF;
            if (!m_colours.contains(rgb)) {
                // Index 0 is the automatic colour.
                m_colours.insert(rgb, int(m_colourOrder.size()) + 1);
                m_colourOrder.append(rgb);
            }
        }
    }

    void writeFontTable(QByteArray &out) const
    {
        out += "{\\fonttbl";
        for (qsizetype i = 0; i < m_fontOrder.size(); ++i) {
            out += "{\\f" + QByteArray::number(i) + "\\fnil ";
            appendEscaped(out, m_fontOrder.at(i), true);
            out += ";}";
        }
        out += "}\n";
    }

    void writeColourTable(QByteArray &out) const
    {
        // The ";" right after \colortbl is the empty entry 0, which is why real colours are
        // numbered from 1.
        out += "{\\colortbl;";
        for (const QRgb rgb : m_colourOrder) {
            out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) + "\\blue" +
                   QByteArray::number(qBlue(rgb)) + ';';
        }
        out += "}\n";
    }

    void writeStyle(QByteArray &out, const StyleRun &run) const
    {
        out += "\\plain\\f" + QByteArray::number(m_fonts.value(run.Font));
        // Half points keep the sizes the editor offers between whole ones.
        const double halves = std::isfinite(run.Size) ? std::clamp(double(run.Size) * 2.0, 0.0, 65534.0) : 24.0;
        out += "\\fs" + QByteArray::number(qint64(std::lround(halves)));
        // collectTables has already seen every run's colour, so this lookup finds the run's entry.
        out += "\\cf" + QByteArray::number(m_colours.value(run.TextColor.rgb() & 0xFFFFFF));
        if (run.Bold)
            out += "\\b";
        if (run.Italic)
            out += "\\i";
        if (run.Underline)
            out += "\\ul";
        out += ' ';
    }

    // Only a reference to the body is held, so the body must outlive the Writer. fromStyledBody
    // uses it within a single expression.
    const StyledBody &m_body;
    QHash<QString, int> m_fonts;
    QStringList m_fontOrder;
    QHash<QRgb, int> m_colours;
    QList<QRgb> m_colourOrder;
};

} // namespace

QByteArray fromStyledBody(const StyledBody &body)
{
    return Writer(body).run();
}

StyledBody toStyledBody(QByteArrayView rtf)
{
    return RTFReader(rtf).read();
}

} // namespace RTFData

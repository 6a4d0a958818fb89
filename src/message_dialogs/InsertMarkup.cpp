// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_dialogs/InsertMarkup.h"

#include <algorithm>

namespace InsertMarkup {

// One pass in which each character is replaced at most once, so text that already holds entities
// is escaped again: "&lt;" becomes "&amp;lt;".
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString fontFamilySpan(const QString &fontName, const QString &selectedText)
{
    // Only the font name is escaped: a name Times "X" is written as Times &quot;X&quot; between
    // the double quotes.
    return QStringLiteral("<span style='font-family: \"") + escaped(fontName) + QStringLiteral("\";'>")
           + selectedText + QStringLiteral("</span>");
}

qint32 visualTextSize(qint32 size)
{
    // Negative sizes are raised too: -3 and 0 both give 1.
    return std::max<qint32>(size, 1);
}

} // namespace InsertMarkup

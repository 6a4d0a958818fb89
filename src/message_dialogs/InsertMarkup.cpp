// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_dialogs/InsertMarkup.h"

#include <algorithm>

namespace InsertMarkup {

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

QString anchorElement(const QString &url, const QString &linkText)
{
    return QStringLiteral("<a href=\"") + escaped(url) + QStringLiteral("\">") + escaped(linkText)
           + QStringLiteral("</a>");
}

QString imageElement(const QString &source, const QString &description, bool remote)
{
    const QString src = remote ? source : QStringLiteral("cid:") + source;
    return QStringLiteral("<img src=\"") + escaped(src) + QStringLiteral("\" alt=\"") + escaped(description)
           + QStringLiteral("\">");
}

QString fontFamilySpan(const QString &fontName, const QString &selectedText)
{
    return QStringLiteral("<span style='font-family: \"") + escaped(fontName) + QStringLiteral("\";'>")
           + selectedText + QStringLiteral("</span>");
}

QString fontSizeSpan(qint32 size, const QString &selectedText)
{
    return QStringLiteral("<span style='font-size:") + QString::number(size) + QStringLiteral("px;'>")
           + selectedText + QStringLiteral("</span>");
}

qint32 visualTextSize(qint32 size)
{
    return std::max<qint32>(size, 1);
}

} // namespace InsertMarkup

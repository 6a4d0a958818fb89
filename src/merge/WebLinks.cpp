// SPDX-License-Identifier: GPL-3.0-or-later
#include "merge/MessageEngine.h"

#include "core/StringCoding.h"
#include "merge/MergeToken.h"

namespace {

struct Fields
{
    QString first;
    QString second;
};

// The argument runs from the "[" that ends the opening marker to the next
// "[" or "]"; its fields are separated by "|".
Fields fieldsOf(QStringView placeholder, qsizetype argumentStart)
{
    qsizetype end = argumentStart;
    while (end < placeholder.size() && placeholder[end] != QLatin1Char('[') && placeholder[end] != QLatin1Char(']'))
        ++end;
    const QStringView argument = placeholder.sliced(argumentStart, end - argumentStart);
    const qsizetype bar = argument.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {argument.toString(), QString()};
    qsizetype secondEnd = argument.indexOf(QLatin1Char('|'), bar + 1);
    if (secondEnd < 0)
        secondEnd = argument.size();
    return {argument.first(bar).toString(), argument.sliced(bar + 1, secondEnd - bar - 1).toString()};
}

// Texts that come out of the styled conversion are escaped already; a
// second escape would show "&amp;" to the reader.
QString escaped(const QString &text, bool alreadyEscaped)
{
    return alreadyEscaped ? text : text.toHtmlEscaped();
}

QString linkReplacement(const Fields &fields, bool html, bool alreadyEscaped)
{
    if (html)
        return QStringLiteral("<a href=\"") + fields.first + QStringLiteral("\">") +
               escaped(fields.second, alreadyEscaped) + QStringLiteral("</a>");
    return fields.second + QLatin1Char('\n') + fields.first;
}

// "cid:" and the content identifier of the attachment the name stands for,
// ready for the src attribute. The identifier is made from the name as the
// attachment carries it, so text from the styled conversion is unescaped
// first; an "&" of the identifier is then escaped, or a reader would take
// "&copy" for a character.
QString attachmentReference(const QString &name, bool alreadyEscaped)
{
    const QString plainName = alreadyEscaped ? StringCoding::DecodingFromHTML(name) : name;
    return QString(QStringLiteral("cid:") + MergeToken::contentIdOf(plainName)).toHtmlEscaped();
}

// An attached image refers to its attachment's content identifier, which
// drops the blanks of the name; so the reference does too, or the image
// would not show.
QString imageReplacement(const Fields &fields, bool html, bool alreadyEscaped)
{
    if (html) {
        const QString source = fields.first.startsWith(MergeToken::kRemoteURL)
                                   ? fields.first.sliced(MergeToken::kRemoteURL.size())
                                   : attachmentReference(fields.first, alreadyEscaped);
        return QStringLiteral("<img src=\"") + source + QStringLiteral("\" alt=\"") +
               escaped(fields.second, alreadyEscaped) + QStringLiteral("\">");
    }
    return QStringLiteral("[Image: ") + (fields.second.isEmpty() ? fields.first : fields.second) + QLatin1Char(']');
}

void replacePlaceholders(QString &text, QStringView opening, bool html, bool alreadyEscaped,
                         QString (*replacement)(const Fields &, bool, bool))
{
    qsizetype start = text.indexOf(opening);
    while (start >= 0) {
        const qsizetype close = text.indexOf(MergeToken::kClosing, start);
        if (close < 0)
            return;
        const qsizetype end = close + MergeToken::kClosing.size();
        const Fields fields = fieldsOf(QStringView(text).sliced(start, end - start), opening.size());
        const QString inserted = replacement(fields, html, alreadyEscaped);
        text.replace(start, end - start, inserted);
        // The search goes on from the last inserted character.
        start = text.indexOf(opening, start + std::max<qsizetype>(inserted.size() - 1, 0));
    }
}

} // namespace

void MessageEngine::ProcessWebLinksAndImages(QString &text, bool html)
{
    processWebLinksAndImages(text, html, false);
}

void MessageEngine::processWebLinksAndImages(QString &text, bool html, bool alreadyEscaped)
{
    replacePlaceholders(text, MergeToken::kWebLinkOpening, html, alreadyEscaped, linkReplacement);
    replacePlaceholders(text, MergeToken::kImageOpening, html, alreadyEscaped, imageReplacement);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_window/compose/StyleCommands.h"

#include "core/UniversalExtension.h"

#include <algorithm>

namespace StyleCommands {

// Each style maps to a fixed pair of tags: the three alignments share the closing "</div>", and
// Bigger and Smaller share the closing "</span>". The final empty Wrapper is reached only for a
// value outside the named cases, and wrapping with it returns the selection unchanged.
Wrapper wrapperOf(CodedStyle style)
{
    const QString span = QStringLiteral("</span>");
    const QString div = QStringLiteral("</div>");
    switch (style) {
    case CodedStyle::Bold:
        return {QStringLiteral("<strong>"), QStringLiteral("</strong>")};
    case CodedStyle::Italic:
        return {QStringLiteral("<em>"), QStringLiteral("</em>")};
    case CodedStyle::Underline:
        return {QStringLiteral("<u>"), QStringLiteral("</u>")};
    case CodedStyle::AlignLeft:
        return {QStringLiteral("<div style='text-align:left;'>"), div};
    case CodedStyle::AlignCenter:
        return {QStringLiteral("<div style='text-align:center;'>"), div};
    case CodedStyle::AlignRight:
        return {QStringLiteral("<div style='text-align:right;'>"), div};
    case CodedStyle::Bigger:
        // Written without the ";" that Smaller has; documents carry it so.
        return {QStringLiteral("<span style='font-size:bigger'>"), span};
    case CodedStyle::Smaller:
        return {QStringLiteral("<span style='font-size:smaller;'>"), span};
    }
    return {};
}

Wrapper colorWrapper(const QColor &color)
{
    // The "#" is written here, so the colour text from ToHexTVX follows it directly inside the
    // style attribute.
    return {QStringLiteral("<span style='color:#") + UniversalExtension::ToHexTVX(color) + QStringLiteral(";'>"),
            QStringLiteral("</span>")};
}

Wrapper sizeWrapper(qint32 size)
{
    // For example, 14 gives "<span style='font-size:14px;'>" and the closing "</span>".
    return {QStringLiteral("<span style='font-size:") + QString::number(size) + QStringLiteral("px;'>"),
            QStringLiteral("</span>")};
}

QString wrapped(const Wrapper &wrapper, const QString &selection)
{
    return wrapper.opening + selection + wrapper.closing;
}

BodyTag firstBodyTag(const QString &text)
{
    static const QString body = QStringLiteral("<body");
    BodyTag tag;
    // The search ignores letter case, so "<BODY" and "<Body" are found too.
    const qsizetype start = text.indexOf(body, 0, Qt::CaseInsensitive);
    if (start < 0) {
        // With no tag, start is the text's length, so the edit built from this tag inserts at the
        // very end.
        tag.start = qint32(text.size());
        return tag;
    }
    tag.found = true;
    tag.start = qint32(start);
    const qsizetype from = start + body.size();
    qsizetype end = text.size();
    const qsizetype close = text.indexOf(QLatin1Char('>'), from);
    // A second "<body" found before the first ">" cuts the attributes there, so one tag never
    // swallows the next; the tag then counts as unclosed.
    const qsizetype second = text.indexOf(body, from, Qt::CaseInsensitive);
    if (close >= 0)
        end = close;
    if (second >= 0 && second < end)
        end = second;
    // For "<html><Body bgcolor='red'>x": start is 6, from is 11, close is 25, attributes are "
    // bgcolor='red'" (14 characters) and closed is true.
    tag.closed = close >= 0 && end == close;
    tag.attributes = text.mid(from, end - from);
    return tag;
}

bool hasBackgroundColor(const BodyTag &tag)
{
    return tag.attributes.contains(QStringLiteral("bgcolor"), Qt::CaseInsensitive);
}

TextEdit backgroundColorEdit(const BodyTag &tag, const QColor &color)
{
    TextEdit edit;
    edit.start = tag.start;
    if (tag.found)
        edit.length = qint32(5 + tag.attributes.size() + (tag.closed ? 1 : 0));
    edit.replacement =
        QStringLiteral("<body bgcolor='#") + UniversalExtension::ToHexTVX(color) + QLatin1Char('\'') + tag.attributes + QLatin1Char('>');
    return edit;
}

QString applied(const QString &text, const TextEdit &edit)
{
    QString out = text;
    // The edit is applied to a copy, so the caller's text is left as it was.
    return out.replace(edit.start, edit.length, edit.replacement);
}

double biggerSize(double size)
{
    // For example, 254.5 gives 255 instead of 255.5, and 10.5 gives 11.5.
    return std::min(size + 1.0, 255.0);
}

double smallerSize(double size)
{
    // For example, 1.5 gives 1 instead of 0.5.
    return std::max(size - 1.0, 1.0);
}

} // namespace StyleCommands

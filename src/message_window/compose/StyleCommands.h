// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>

// What the style commands of the two HTML editors compute: the markup the
// coded-HTML editor wraps around its selection, the rewrite of its body tag
// for a background colour, and the steps of Bigger and Smaller in the
// styled editor.
namespace StyleCommands {

// The texts put before and after the selection.
struct Wrapper
{
    QString opening;
    QString closing;
    bool operator==(const Wrapper &other) const = default;
};

enum class CodedStyle { Bold, Italic, Underline, AlignLeft, AlignCenter, AlignRight, Bigger, Smaller };

Wrapper wrapperOf(CodedStyle style);
// A span giving the text that colour, as six hexadecimal digits.
Wrapper colorWrapper(const QColor &color);
// A span giving the text that size in pixels, as the whole number it is.
Wrapper sizeWrapper(qint32 size);
// opening + selection + closing.
QString wrapped(const Wrapper &wrapper, const QString &selection);

// The edit that gives a coded-HTML text a background colour in its first
// body tag: replace `length` characters from `start` by `replacement`.
// The new attribute comes first in the tag; the tag's own attributes follow
// unchanged. A text without a body tag gets one at its end.
struct TextEdit
{
    qint32 start = 0;
    qint32 length = 0;
    QString replacement;
    bool operator==(const TextEdit &other) const = default;
};

// The first body tag of the text, found with letter case ignored.
struct BodyTag
{
    bool found = false;
    qint32 start = 0;  // of "<body", or the text's length when not found
    QString attributes;  // up to its ">", a second "<body" or the end
    bool closed = false;  // the attributes end at a ">"
};
BodyTag firstBodyTag(const QString &text);
// The tag names a background colour already (letter case ignored): the
// user edits it by hand.
bool hasBackgroundColor(const BodyTag &tag);
TextEdit backgroundColorEdit(const BodyTag &tag, const QColor &color);

// The applied text: what the editor holds after the edit.
QString applied(const QString &text, const TextEdit &edit);

// One point bigger, at most 255; one smaller, at least 1. A fraction stays.
double biggerSize(double size);
double smallerSize(double size);

} // namespace StyleCommands

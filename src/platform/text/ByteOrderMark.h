// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/text/TaggedText.h"
#include "platform/text/TextEncoding.h"

#include <QByteArray>
#include <QByteArrayView>

// The byte-order marks of the Unicode forms, written and recognised the same
// way by every reader of text files: the whole-file text reader and the
// readers that take a file's bytes as they are (contact cards).
namespace ByteOrderMark {

// The mark written in front of a text in this encoding: FE FF for UTF-16BE,
// FF FE for UTF-16LE and UTF-16 without a byte order, 00 00 FE FF for
// UTF-32BE, FF FE 00 00 for UTF-32LE; none for UTF-8, any other encoding and
// untagged text.
QByteArray forEncoding(const TextEncoding &encoding);

struct Recognised
{
    // Null when the first bytes name no encoding.
    TextEncoding encoding;
    // The mark's bytes, to be skipped; 0 without a mark.
    qsizetype size = 0;
};

// How many bytes recognise() looks at, at most.
constexpr qsizetype kHeadBytes = 16;

// What the first bytes of a text say about its encoding: a mark; else
// UTF-32 without one by its zero bytes, every code unit of the first four
// (as many as there are) a character of U+0001 to U+FFFF; else a UTF-16
// text without one by a zero in its first two bytes (its first character
// is below U+0100).
Recognised recognise(QByteArrayView head);

// The bytes of a whole file without their mark, tagged with the encoding
// recognise() finds; untagged when it finds none.
TaggedText withoutMark(QByteArray bytes);

} // namespace ByteOrderMark

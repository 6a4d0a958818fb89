// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

// Encoded words of header fields (RFC 2047): "=?charset?B?...?=" and
// "=?charset?Q?...?=".
namespace EncodedWords {

enum class Form {
    Auto, // whichever of B and Q is shorter for the text
    B,
    Q,
};

// The longest encoded word RFC 2047 allows.
constexpr int kMaxWordLength = 75;
// Words longer than this cannot be folded onto a line of 998 characters
// together with a field name, so they go into encoded words, which can.
constexpr qsizetype kLongestPlainToken = 900;

// The whole text as encoded words of at most 75 characters each, split
// between characters (never inside a multi-byte character), in the given
// charset ("UTF-8", "ISO-8859-1"...). When the charset cannot hold every
// character of the text, UTF-8 is used instead. Empty text gives no words.
// firstWordLength, when smaller, limits the first word, so that it fits
// beside a field name on the first line.
QStringList encodeWords(const QString &text, const QString &charset = QStringLiteral("UTF-8"),
                        Form form = Form::Auto, int firstWordLength = kMaxWordLength);
// The same words joined by single blanks, which a reader drops between
// encoded words: ready for an unstructured field or a display name.
QString encode(const QString &text, const QString &charset = QStringLiteral("UTF-8"), Form form = Form::Auto);

// Text for a header field that leaves plain ASCII words as they are and puts
// every run of words that needs it into encoded words: words with
// characters outside printable ASCII, words holding "=?" and a later "?="
// (which a reader could take for an encoded word), and words too long to
// fold. Each run is written in the given charset when the charset holds all
// of it, else in UTF-8. firstLineRoom: the characters left on the first line
// after the field name, which an encoded word there keeps to.
QString encodeText(const QString &text, int firstLineRoom = kMaxWordLength,
                   const QString &charset = QStringLiteral("UTF-8"));

// The "Q" form of bytes, safe in any header position: letters, digits and
// "!*+-/" stay, a blank becomes "_", every other byte is "=XX".
QByteArray qEncode(QByteArrayView bytes);

// The header text with its encoded words decoded. Words of either form and
// any letter case are decoded wherever they stand; white space between two
// encoded words is dropped; each word is decoded on its own, except that a
// word ending inside a multi-byte character of a stateless charset is joined
// with the next word of that charset, so a character split over two words
// survives; unknown charsets are read as UTF-8 or Latin-1; malformed words
// stay as they are.
QString decode(QStringView text);

// Length of the well-formed encoded word starting at pos, or 0.
qsizetype wordLengthAt(QStringView text, qsizetype pos);
// True when the token is exactly one well-formed encoded word.
bool isEncodedWord(QStringView token);

} // namespace EncodedWords

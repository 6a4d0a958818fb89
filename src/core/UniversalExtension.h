// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FWDictionary.h"
#include "core/StyleRun.h"
#include "platform/text/TaggedText.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QLocale>
#include <QString>
#include <QVariant>

// Small stateless value helpers. The value a helper works on comes first.
namespace UniversalExtension {

// Each value in decimal ("-" for negatives), joined with the separator.
QString JoinIntegerArrayTVX(const QList<qint32> &values, const QString &separator);
// The text split at every separator; each field is the number it begins
// with, fraction dropped (0 when none, so an empty field gives 0). An empty
// text gives no numbers; an empty separator leaves the text one field.
QList<qint32> SplitIntegerArrayTVX(const QString &text, const QString &separator);

// A copy of the dictionary in which every dictionary value is itself
// copied. Throws UnsupportedFormatException at a value that is an object
// other than a dictionary (a file item, say); other values are kept as
// they are.
FWDictionary DuplicateMeTVX(const FWDictionary &dictionary);

// "Yes" or "No".
QString ToEnglishTVX(bool value);

// The text with its URL escapes decoded, made text by
// EnsureUTF8EncodingTVX (the escapes may spell any encoding).
QString DecodingFromURLTVX(const QString &text);
// The same for a text handed over as UTF-8 bytes, as the XML parser keeps
// its values: the answer equals DecodingFromURLTVX(QString::fromUtf8(text)),
// but stored values (nearly always valid UTF-8) are decoded straight from
// their bytes. Reading a list of 100,000 records decodes a million of them.
QString DecodingFromURLTVX(const char *utf8Text);

// The text of bytes whose encoding may be unknown.
// - Tagged UTF-8: the bytes as they are, NUL characters kept.
// - Untagged: read in the first encoding whose reading the bytes fit:
//   UTF-8, UTF-16LE, UTF-16BE, UTF-16, then systemEncoding; if none fits,
//   systemEncoding read leniently. When even that cannot read them (an
//   encoding without converter), "Failed to convert Text Encoding from Nil: "
//   and the text are written to the debug log and the bytes are read as
//   UTF-8 leniently.
// - Tagged otherwise: read in the tag (leniently when the bytes do not fit).
// Except for tagged UTF-8, NUL characters are removed.
//
// Almost any even number of 8-bit bytes decodes as UTF-16, so bytes count as
// UTF-16 only when they also look like UTF-16 text: an even length; no
// unpaired surrogate; no control character other than tab, line feed and
// carriage return; no unassigned, private-use or non-character code point;
// and, unless they begin with the byte-order mark of that order (which is
// dropped), at least one character below U+0100 (a blank, digit, line end
// or Latin letter: 8-bit text never has the zero byte that such a character
// has in UTF-16).
QString EnsureUTF8EncodingTVX(const TaggedText &text,
                              const TextEncoding &systemEncoding = TextEncoding::systemDefault());

// "00" for the empty text, "0" in front of one character, longer texts
// unchanged.
QString HexPadTVX(const QString &text);

// True when red, green and blue are equal; alpha is ignored.
bool EqualToTVX(const QColor &color, const QColor &other);
// True when font (letter case ignored), size, colour (as above), bold, italic
// and underline are equal; the text is not compared. False for a nil other.
bool EqualToTVX(const StyleRun &run, const StyleRun *other);
bool EqualToTVX(const StyleRun &run, const StyleRun &other);

// Red, green and blue as six upper-case hexadecimal digits ("FF000A").
QString ToHexTVX(const QColor &color);

// A number as text. decimals -1: a whole number has no separators and no
// decimals at all, other numbers up to two decimals (trailing zeros
// dropped); decimals >= 1: exactly that many; 0 or below -1: none. With
// thousands, the integer part is grouped. Separators and the decimal point
// are the locale's: the C locale (the default) for every stored value, the
// user's (QLocale::system()) only for display.
QString ToStringTVX(double value, bool thousands, qint32 decimals, const QLocale &locale = QLocale::c());

// Breaks lines longer than width characters at their last space within
// the width (the space stays at the end of the broken line); a word longer
// than the width is never cut. Any line ending of the text (CR LF, CR, LF)
// becomes lineEnding.
QString WordWrapTVX(const QString &text, qint32 width, const QString &lineEnding);

// The elements of an array held in a variant, each as a variant of its kind;
// an element that is itself an array becomes one variant holding that array
// converted the same way. Empty for nil and for a value that is no array.
QVariantList ArrayValueTVX(const QVariant &value);
// The dictionary elements of an array held in a variant, in order; other
// elements are skipped.
QList<FWDictionary> ArrayValueAsDictionariesTVX(const QVariant &value);

} // namespace UniversalExtension

// The frame a window is asked to take, as the 20-byte packed structure its
// saved form uses: Top (Int32) TopSet (1 byte), Left, LeftSet, Width,
// WidthSet, Height, HeightSet, without padding.
struct WindowDimensionsTVX
{
    qint32 Top = 0;
    bool TopSet = false;
    qint32 Left = 0;
    bool LeftSet = false;
    qint32 Width = 0;
    bool WidthSet = false;
    qint32 Height = 0;
    bool HeightSet = false;

    static constexpr int Size = 20;

    // Reverses the byte order of the four Int32 fields; flags are untouched.
    void EndianSwap();
    // The 20 bytes; Int32 fields little-endian (the in-memory form) or, with
    // littleEndian false, big-endian. The structure is not changed.
    QByteArray StringValue(bool littleEndian) const;
    // Takes the fields from 20 bytes in the given byte order; a flag byte
    // other than 0 counts as set. Bytes of another length change nothing
    // and give false.
    bool setStringValue(bool littleEndian, const QByteArray &bytes);

    bool operator==(const WindowDimensionsTVX &other) const = default;
};

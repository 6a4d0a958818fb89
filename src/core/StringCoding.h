// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

// Text codings shared by the stored formats: URL escapes of stored values,
// character references of HTML text, and colours as integers.
namespace StringCoding {

// Every byte except A-Z, a-z, 0-9 and "-._~" becomes "%" and two upper-case
// hexadecimal digits. The text form escapes the text's UTF-8 bytes.
QByteArray EncodingToURL(const QByteArray &bytes);
QString EncodingToURL(const QString &text);

// Every "%" followed by two hexadecimal digits becomes that byte; anything
// else, "+" and malformed escapes ("%", "%4", "%zz") included, stays as it
// is, so the bytes of any EncodingToURL result come back exactly. The text
// form decodes the text's UTF-8 bytes; the result is bytes in whatever
// encoding the escapes spelled (UniversalExtension::DecodingFromURLTVX makes
// text of them).
QByteArray DecodingFromURL(const QByteArray &bytes);
QByteArray DecodingFromURL(const QString &text);

// Replaces the character references of HTML text: the named entities of
// HTML 4 (and "&apos;"), case-sensitive as in HTML, and "&#NNN;" and
// "&#xHH;". References need their ";". A name that is not an entity, or a
// number that is not a character, stays as it is.
QString DecodingFromHTML(const QString &text);

// A colour as the unsigned 32-bit integer 0x00RRGGBB and back. The alpha of
// the colour and the top byte of the integer are ignored; the colour made
// from an integer is opaque.
quint32 Color2Integer(const QColor &color);
QColor Integer2Color(quint32 value);

} // namespace StringCoding

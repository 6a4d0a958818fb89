// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The content transfer encodings of MIME bodies and the line-end forms a
// message passes through: the program keeps text with LF line ends, the wire
// wants CR LF.
namespace TransferEncoding {

// Quoted-printable of bytes (RFC 2045 section 6.7). LF and CR LF in the input
// are hard line breaks and come out as lineEnd; a CR that is not followed by
// LF is data and comes out as "=0D". Output lines are at most 76 characters,
// soft breaks included; blanks and tabs before a line end are encoded.
QByteArray encodeQuotedPrintable(QByteArrayView bytes, QByteArrayView lineEnd = "\r\n");
// The same for text, taken as its UTF-8 bytes.
QString encodeQuotedPrintable(QStringView text, QByteArrayView lineEnd = "\r\n");
// Lenient decoding: soft breaks vanish, "=XX" in either letter case gives the
// byte, an "=" that starts neither stays as it is, blanks at line ends (added
// by transports) are dropped, hard line breaks keep their form.
QByteArray decodeQuotedPrintable(QByteArrayView encoded);

// Base64 in lines of lineLength characters joined by lineEnd, with no line end
// after the last line.
QByteArray encodeBase64Lines(QByteArrayView bytes, int lineLength = 76, QByteArrayView lineEnd = "\r\n");
// Lenient decoding: line ends, blanks and stray characters are skipped.
QByteArray decodeBase64(QByteArrayView encoded);

// Every line end (CR LF, lone CR, lone LF) becomes CR LF.
QByteArray toCrlf(QByteArrayView bytes);
// Every CR LF becomes LF; a lone CR stays.
QByteArray crlfToLf(QByteArrayView bytes);

// True when the bytes may be sent declared 7bit once their line ends are
// CR LF: no byte above 127, no NUL, and no line longer than 998 bytes.
bool isSevenBitClean(QByteArrayView bytes);
// True when the bytes hold a byte above 127.
bool hasEightBitBytes(QByteArrayView bytes);

// Text with hexadecimal escapes ("%E9" in RFC 2231 values, "=E9" in the Q
// form of encoded words) as bytes; other characters are taken as Latin-1,
// "_" as a blank when underscoreIsBlank. A broken escape stays as it is.
QByteArray decodeEscapes(QStringView text, char16_t escape, bool underscoreIsBlank = false);

} // namespace TransferEncoding

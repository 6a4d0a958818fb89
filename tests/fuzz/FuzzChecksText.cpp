// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of the text layers: encodings, URL escapes and HTML references.
#include "FuzzChecks.h"

#include "core/StringCoding.h"
#include "core/UniversalExtension.h"
#include "platform/text/TaggedText.h"

namespace FuzzChecks {

namespace {

// The first byte of an input picks the encoding its other bytes are read in.
const char *const kEncodings[] = {
    "UTF-8",     "UTF-16",     "UTF-16LE",  "UTF-16BE",     "UTF-32LE",   "UTF-32BE", "ISO-8859-1",
    "US-ASCII",  "windows-1252", "macintosh", "KOI8-R",     "Shift_JIS",  "EUC-JP",   "ISO-2022-JP",
    "GB18030",   "Big5",       "EUC-KR",    "UTF-7",        "ISO-8859-8", "windows-1251", "IBM037",
    "ibm-930",   "HZ-GB-2312", "UTF-32",
};

// Encodings whose every byte counts toward a character: no byte is only a
// shift between modes.
bool isStatelessUnicodeOrLatin1(const TextEncoding &encoding)
{
    return (encoding.isUnicode() && !encoding.isStateful()) || encoding == TextEncoding::latin1();
}

} // namespace

QString textEncoding(const QByteArray &input)
{
    if (input.isEmpty())
        return {};
    const TextEncoding encoding =
        TextEncoding::fromName(QLatin1String(kEncodings[static_cast<unsigned char>(input[0]) % std::size(kEncodings)]));
    const QByteArray bytes = input.mid(1);
    if (!encoding.canConvert())
        return QStringLiteral("%1 cannot convert").arg(encoding.name());

    const std::optional<QString> strict = encoding.decode(bytes);
    const QString lenient = encoding.decodeLenient(bytes);
    if (strict && *strict != lenient)
        return QStringLiteral("%1: strict and lenient decoding differ").arg(encoding.name());
    // The Unicode forms and Latin-1 lose no byte without a mark; stateful
    // encodings may hold bytes that are only shifts.
    if (!bytes.isEmpty() && lenient.isEmpty() && isStatelessUnicodeOrLatin1(encoding))
        return QStringLiteral("%1: bytes decode leniently to nothing").arg(encoding.name());
    // (In a stateful encoding a shift may be pending at any end.)
    if (strict && !encoding.isStateful() && encoding.endsInsideCharacter(bytes))
        return QStringLiteral("%1: whole bytes are said to end inside a character").arg(encoding.name());

    // A strict encoding gives bytes that decode to the whole text again, for
    // any text; lenient decoding gives text of every kind of character.
    for (const QString &text : {lenient, QString::fromUtf8(bytes), QString::fromUtf16(
                                             reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2)}) {
        if (const std::optional<QByteArray> encoded = encoding.encode(text)) {
            if (encoding.decode(*encoded) != text)
                return QStringLiteral("%1: a strict encoding does not decode to its text").arg(encoding.name());
        }
        (void)encoding.encodeLenient(text);
    }

    const TaggedText tagged{bytes, encoding};
    if (strict && tagged.toString() != *strict)
        return QStringLiteral("%1: tagged text reads other text").arg(encoding.name());
    // Into its own encoding the text is taken as it stands, valid or not.
    const TextEncoding target = encoding.isUtf8() ? TextEncoding::utf16LE() : TextEncoding::utf8();
    if (const std::optional<TaggedText> converted = tagged.convertedTo(target)) {
        if (!strict || converted->toString() != *strict)
            return QStringLiteral("%1: converted text differs").arg(encoding.name());
    }
    return {};
}

QString urlAndHtml(const QByteArray &input)
{
    // URL escapes: every byte comes back, and the decoder of the parser's
    // bytes answers what the decoder of text answers.
    const QByteArray encoded = StringCoding::EncodingToURL(input);
    if (StringCoding::DecodingFromURL(encoded) != input)
        return QStringLiteral("URL encoding does not decode to the bytes");
    const QString text = QString::fromUtf8(input);
    if (StringCoding::DecodingFromURL(StringCoding::EncodingToURL(text)) != text.toUtf8())
        return QStringLiteral("URL encoding of text does not decode to its bytes");
    const QByteArray untilNul(input.constData()); // as the parser hands a value over
    if (UniversalExtension::DecodingFromURLTVX(untilNul.constData())
        != UniversalExtension::DecodingFromURLTVX(QString::fromUtf8(untilNul)))
        return QStringLiteral("the two URL decoders differ");
    // The program's decoder makes text of the bytes, which drops NULs.
    if (UniversalExtension::DecodingFromURLTVX(StringCoding::EncodingToURL(text)) != QString(text).remove(QChar(0)))
        return QStringLiteral("URL-encoded text does not decode to the text");

    // HTML references: text with its markup escaped reads back whole, and
    // text without "&" stays as it is.
    (void)StringCoding::DecodingFromHTML(text);
    if (StringCoding::DecodingFromHTML(text.toHtmlEscaped()) != text)
        return QStringLiteral("escaped HTML does not decode to the text");
    QString ampersands = text;
    ampersands.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    if (StringCoding::DecodingFromHTML(ampersands) != text)
        return QStringLiteral("escaped ampersands do not decode to the text");
    return {};
}

} // namespace FuzzChecks

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/TextEncoding.h"

#include "platform/text/TaggedText.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <langinfo.h>
#include <memory>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

namespace {

struct ConverterCloser
{
    void operator()(UConverter *c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter openConverter(const QString &name)
{
    UErrorCode error = U_ZERO_ERROR;
    const QByteArray latin = name.toLatin1();
    UConverter *c = ucnv_open(latin.constData(), &error);
    if (U_FAILURE(error))
        return nullptr;
    return Converter(c);
}

// Qt converts the Unicode forms and Latin-1 itself, faster than ICU; the
// general "UTF-16" is this platform's little-endian order, which is also the
// order its byte-order mark announces when written.
std::optional<QStringConverter::Encoding> qtEncoding(const QString &name)
{
    static const struct
    {
        const char *name;
        QStringConverter::Encoding encoding;
    } table[] = {
        {"UTF-8", QStringConverter::Utf8},       {"UTF-16", QStringConverter::Utf16LE},
        {"UTF-16LE", QStringConverter::Utf16LE}, {"UTF-16BE", QStringConverter::Utf16BE},
        {"UTF-32LE", QStringConverter::Utf32LE}, {"UTF-32BE", QStringConverter::Utf32BE},
        {"ISO-8859-1", QStringConverter::Latin1},
    };
    for (const auto &entry : table) {
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.encoding;
    }
    return std::nullopt;
}

QString standardName(const QString &name)
{
    const QByteArray latin = name.toLatin1();
    UErrorCode error = U_ZERO_ERROR;
    for (const char *standard : {"MIME", "IANA"}) {
        error = U_ZERO_ERROR;
        const char *found = ucnv_getStandardName(latin.constData(), standard, &error);
        if (found && U_SUCCESS(error))
            return QString::fromLatin1(found);
    }
    // Not an IANA alias: an ICU name of its own, or unknown here.
    error = U_ZERO_ERROR;
    const char *canonical = ucnv_getCanonicalName(latin.constData(), "", &error);
    if (canonical && U_SUCCESS(error) && *canonical) {
        const char *iana = ucnv_getStandardName(canonical, "IANA", &error);
        if (iana && U_SUCCESS(error))
            return QString::fromLatin1(iana);
    }
    return name;
}

// Bytes at the end that do not fill a whole code unit of a UTF-16 or UTF-32
// form; Qt's stateless decoder puts U+FFFD for them without an error.
qsizetype incompleteUnitBytes(QStringConverter::Encoding encoding, qsizetype size)
{
    switch (encoding) {
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf16BE:
        return size % 2;
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE:
        return size % 4;
    default:
        return 0;
    }
}

// ICU's own stop callback lets "default ignorable" characters (the soft
// hyphen, joiners, U+FEFF) vanish without an error; a strict conversion must
// stop at every character the target cannot hold.
void stopAtEveryCharacter(const void *, UConverterFromUnicodeArgs *, const UChar *, int32_t, UChar32,
                          UConverterCallbackReason, UErrorCode *)
{
    // The error passed in stands, which ends the conversion.
}

// True when the UTF-8 bytes end in a lead byte whose sequence is cut short.
bool utf8EndsInsideCharacter(const QByteArray &bytes)
{
    const qsizetype size = bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(bytes.at(size - back));
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: look further back
        const int length = (byte & 0xE0) == 0xC0 ? 2 : (byte & 0xF0) == 0xE0 ? 3 : (byte & 0xF8) == 0xF0 ? 4 : 1;
        return length > back;
    }
    return false;
}

// Qt's UTF-16 decoder passes a surrogate without its partner through as it
// stands: no character, and text that no other encoding can take.
qsizetype unpairedSurrogateAt(const QString &text, qsizetype from = 0)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return i;
    }
    return -1;
}

std::optional<QString> icuDecode(const QString &name, const QByteArray &bytes, bool strict)
{
    Converter converter = openConverter(name);
    if (!converter)
        return std::nullopt;
    UErrorCode error = U_ZERO_ERROR;
    if (strict)
        ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    else
        ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &error);
    if (U_FAILURE(error))
        return std::nullopt;
    QString out;
    // Legacy encodings give at most two UTF-16 units per byte.
    out.resize(bytes.size() * 2 + 2);
    error = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar *>(out.data()),
                                         int32_t(out.size()), bytes.constData(), int32_t(bytes.size()), &error);
    if (U_FAILURE(error) && error != U_STRING_NOT_TERMINATED_WARNING)
        return std::nullopt;
    out.truncate(length);
    return out;
}

std::optional<QByteArray> icuEncode(const QString &name, const QString &text, bool strict)
{
    Converter converter = openConverter(name);
    if (!converter)
        return std::nullopt;
    UErrorCode error = U_ZERO_ERROR;
    if (strict)
        ucnv_setFromUCallBack(converter.get(), stopAtEveryCharacter, nullptr, nullptr, nullptr, &error);
    QByteArray out;
    out.resize(qsizetype(UCNV_GET_MAX_BYTES_FOR_STRING(text.size(), ucnv_getMaxCharSize(converter.get()))) + 1);
    error = U_ZERO_ERROR;
    const int32_t length = ucnv_fromUChars(converter.get(), out.data(), int32_t(out.size()),
                                           reinterpret_cast<const UChar *>(text.constData()), int32_t(text.size()),
                                           &error);
    if (U_FAILURE(error) && error != U_STRING_NOT_TERMINATED_WARNING)
        return std::nullopt;
    out.truncate(length);
    return out;
}

} // namespace

TextEncoding TextEncoding::fromName(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (trimmed.compare(QLatin1String("UTF-16"), Qt::CaseInsensitive) == 0)
        return utf16();
    return TextEncoding(standardName(trimmed));
}

TextEncoding TextEncoding::utf8() { return TextEncoding(QStringLiteral("UTF-8")); }
TextEncoding TextEncoding::utf16() { return TextEncoding(QStringLiteral("UTF-16")); }
TextEncoding TextEncoding::utf16LE() { return TextEncoding(QStringLiteral("UTF-16LE")); }
TextEncoding TextEncoding::utf16BE() { return TextEncoding(QStringLiteral("UTF-16BE")); }
TextEncoding TextEncoding::utf32LE() { return TextEncoding(QStringLiteral("UTF-32LE")); }
TextEncoding TextEncoding::utf32BE() { return TextEncoding(QStringLiteral("UTF-32BE")); }
TextEncoding TextEncoding::latin1() { return TextEncoding(QStringLiteral("ISO-8859-1")); }
TextEncoding TextEncoding::ascii() { return TextEncoding(QStringLiteral("US-ASCII")); }

TextEncoding TextEncoding::systemDefault()
{
    static const TextEncoding encoding = [] {
        const char *codeset = nl_langinfo(CODESET);
        const QString name = codeset ? QString::fromLatin1(codeset) : QString();
        const TextEncoding locale = fromName(name);
        // A UTF-8 (or plain ASCII) locale has no 8-bit encoding of its own;
        // Windows-1252 is what stray 8-bit text on such a system is.
        if (locale.isNull() || locale.isUnicode() || locale == ascii() || !locale.canConvert())
            return fromName(QStringLiteral("windows-1252"));
        return locale;
    }();
    return encoding;
}

bool TextEncoding::canConvert() const
{
    if (isNull())
        return false;
    if (qtEncoding(m_name))
        return true;
    return openConverter(m_name) != nullptr;
}

bool TextEncoding::isUtf8() const { return m_name.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0; }

bool TextEncoding::isUnicode() const { return m_name.startsWith(QLatin1String("UTF-"), Qt::CaseInsensitive); }

bool TextEncoding::isStateful() const
{
    if (isNull() || qtEncoding(m_name))
        return false;
    const Converter converter = openConverter(m_name);
    if (!converter)
        return false;
    switch (ucnv_getType(converter.get())) {
    case UCNV_ISO_2022:
    case UCNV_HZ:
    case UCNV_UTF7:
    case UCNV_IMAP_MAILBOX:
    case UCNV_SCSU:
    case UCNV_BOCU1:
    case UCNV_EBCDIC_STATEFUL:
    case UCNV_ISCII:
        return true;
    default:
        return false;
    }
}

bool TextEncoding::endsInsideCharacter(const QByteArray &bytes) const
{
    if (isNull() || bytes.isEmpty())
        return false;
    if (const auto qt = qtEncoding(m_name)) {
        switch (*qt) {
        case QStringConverter::Utf8:
            return utf8EndsInsideCharacter(bytes);
        case QStringConverter::Utf16LE:
        case QStringConverter::Utf16BE: {
            if (bytes.size() % 2 != 0)
                return true;
            const qsizetype highByte = bytes.size() - (*qt == QStringConverter::Utf16LE ? 1 : 2);
            const auto high = static_cast<unsigned char>(bytes.at(highByte));
            return high >= 0xD8 && high <= 0xDB; // a lead surrogate waits for its partner
        }
        case QStringConverter::Utf32LE:
        case QStringConverter::Utf32BE:
            return bytes.size() % 4 != 0;
        default:
            return false;
        }
    }
    // ICU keeps the bytes of an unfinished sequence pending when it is not
    // told that the input ends.
    Converter converter = openConverter(m_name);
    if (!converter)
        return false;
    UErrorCode error = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    QString out(bytes.size() * 2 + 2, Qt::Uninitialized);
    UChar *target = reinterpret_cast<UChar *>(out.data());
    const char *source = bytes.constData();
    ucnv_toUnicode(converter.get(), &target, target + out.size(), &source, source + bytes.size(), nullptr, false,
                   &error);
    if (U_FAILURE(error))
        return false;
    return ucnv_toUCountPending(converter.get(), &error) > 0 && U_SUCCESS(error);
}

std::optional<QString> TextEncoding::decode(const QByteArray &bytes) const
{
    if (isNull())
        return std::nullopt;
    if (const auto qt = qtEncoding(m_name)) {
        // Stateless: a sequence cut off at the end is an error, not state
        // kept for a next call that never comes (its bytes would be lost).
        QStringDecoder decoder(*qt, QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
        QString out = decoder.decode(bytes);
        if (decoder.hasError() || incompleteUnitBytes(*qt, bytes.size()) != 0 || unpairedSurrogateAt(out) >= 0)
            return std::nullopt;
        return out;
    }
    return icuDecode(m_name, bytes, true);
}

QString TextEncoding::decodeLenient(const QByteArray &bytes) const
{
    if (isNull())
        return {};
    if (const auto qt = qtEncoding(m_name)) {
        QStringDecoder decoder(*qt, QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
        QString out = decoder.decode(bytes);
        // Qt marks a cut-off code unit only after a whole one; alone, the
        // bytes would vanish.
        if (out.isEmpty() && incompleteUnitBytes(*qt, bytes.size()) != 0)
            out = QString(QChar::ReplacementCharacter);
        for (qsizetype i = unpairedSurrogateAt(out); i >= 0; i = unpairedSurrogateAt(out, i + 1))
            out[i] = QChar::ReplacementCharacter;
        return out;
    }
    return icuDecode(m_name, bytes, false).value_or(QString());
}

std::optional<QByteArray> TextEncoding::encode(const QString &text) const
{
    if (isNull())
        return std::nullopt;
    if (const auto qt = qtEncoding(m_name)) {
        // Qt's Latin-1 encoder puts "?" in silently; a strict answer must not.
        if (*qt == QStringConverter::Latin1) {
            for (const QChar c : text) {
                if (c.unicode() > 0xff)
                    return std::nullopt;
            }
        }
        QStringEncoder encoder(*qt, QStringConverter::Flag::Stateless);
        QByteArray out = encoder.encode(text);
        if (encoder.hasError())
            return std::nullopt;
        // An unpaired surrogate has no form in any of these; written as
        // something else, or as it stands, it does not come back. (A leading
        // U+FEFF does: the decoder keeps it as text.)
        if (decode(out) != text)
            return std::nullopt;
        return out;
    }
    std::optional<QByteArray> out = icuEncode(m_name, text, true);
    // A character mapped only one way (a fallback) comes back as another.
    if (out && decode(*out) != text)
        return std::nullopt;
    return out;
}

QByteArray TextEncoding::encodeLenient(const QString &text) const
{
    if (isNull())
        return {};
    if (const auto qt = qtEncoding(m_name)) {
        QStringEncoder encoder(*qt, QStringConverter::Flag::Stateless);
        return encoder.encode(text);
    }
    return icuEncode(m_name, text, false).value_or(QByteArray());
}

bool TextEncoding::operator==(const TextEncoding &other) const
{
    return m_name.compare(other.m_name, Qt::CaseInsensitive) == 0;
}

QString TaggedText::toString() const
{
    if (!isTagged())
        return QString::fromUtf8(bytes);
    if (auto strict = encoding.decode(bytes))
        return *strict;
    return encoding.decodeLenient(bytes);
}

std::optional<TaggedText> TaggedText::convertedTo(const TextEncoding &target) const
{
    if (target.isNull())
        return std::nullopt;
    if (target == encoding)
        return *this;
    const std::optional<QString> text = isTagged() ? encoding.decode(bytes) : std::optional(QString::fromUtf8(bytes));
    if (!text)
        return std::nullopt;
    const std::optional<QByteArray> converted = target.encode(*text);
    if (!converted)
        return std::nullopt;
    return TaggedText{*converted, target};
}

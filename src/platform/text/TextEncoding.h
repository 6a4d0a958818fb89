// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <optional>

// A named text encoding, converted through ICU. An encoding keeps its name
// even when this system has no converter for it (some of the old Mac script
// encodings): such an encoding can be listed and compared, and converting
// with it fails with a clear answer instead of guessing.
class TextEncoding
{
public:
    // No encoding (an untagged text).
    TextEncoding() = default;
    // By IANA or ICU name, matched without regard to letter case. A name ICU
    // does not know gives an encoding that is valid but cannot convert.
    static TextEncoding fromName(const QString &name);

    static TextEncoding utf8();
    static TextEncoding utf16(); // no byte order named
    static TextEncoding utf16LE();
    static TextEncoding utf16BE();
    static TextEncoding utf32LE();
    static TextEncoding utf32BE();
    static TextEncoding latin1(); // ISO-8859-1
    static TextEncoding ascii();
    // The legacy 8-bit encoding of this system: the locale's when it is not
    // UTF-8, else Windows-1252, which reads any byte.
    static TextEncoding systemDefault();

    bool isNull() const { return m_name.isEmpty(); }
    // The IANA name where one exists (UTF-8, UTF-16LE, ISO-8859-1...), else
    // the name given.
    QString name() const { return m_name; }
    bool canConvert() const;

    bool isUtf8() const;
    bool isUnicode() const; // any UTF form
    // Bytes of such an encoding mean different characters after an escape
    // or shift sequence (ISO-2022-JP, UTF-7, HZ...), so a piece of its text
    // is whole only with the sequences that set its state.
    bool isStateful() const;

    // True when the bytes stop inside a multi-byte sequence that more bytes
    // could complete (a character cut in two), rather than being whole or
    // broken before their end.
    bool endsInsideCharacter(const QByteArray &bytes) const;

    // Strict: nullopt when the bytes are not valid in this encoding (or no
    // converter exists); a surrogate without its partner is not valid.
    std::optional<QString> decode(const QByteArray &bytes) const;
    // Lenient: undecodable bytes (and unpaired surrogates) become U+FFFD;
    // empty for an encoding that cannot convert.
    QString decodeLenient(const QByteArray &bytes) const;
    bool isValidData(const QByteArray &bytes) const { return decode(bytes).has_value(); }
    // Strict: nullopt when a character has no form in this encoding, or the
    // bytes would not decode to the whole text again (a converter that
    // skips invisible characters, or maps one only one way, loses it).
    std::optional<QByteArray> encode(const QString &text) const;
    // Lenient: unmappable characters become the encoding's substitute ("?").
    QByteArray encodeLenient(const QString &text) const;

    bool operator==(const TextEncoding &other) const;
    bool operator!=(const TextEncoding &other) const { return !(*this == other); }

private:
    explicit TextEncoding(const QString &name) : m_name(name) {}
    QString m_name;
};

Q_DECLARE_METATYPE(TextEncoding)

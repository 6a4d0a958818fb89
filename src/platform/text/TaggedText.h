// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/text/TextEncoding.h"

#include <QByteArray>
#include <QString>

// Bytes with the encoding they are in, or untagged. Used where text crosses
// the program's edge (files, process output, cipher bytes, 8-bit header
// encodings); everywhere inside, text is QString.
struct TaggedText
{
    QByteArray bytes;
    TextEncoding encoding; // null: untagged

    static TaggedText fromString(const QString &text) { return {text.toUtf8(), TextEncoding::utf8()}; }
    static TaggedText untagged(const QByteArray &bytes) { return {bytes, TextEncoding()}; }

    bool isTagged() const { return !encoding.isNull(); }
    bool isEmpty() const { return bytes.isEmpty(); }
    // The text in Qt form: strict decoding by the tag, lenient when the bytes
    // do not fit it; untagged bytes are read as UTF-8.
    QString toString() const;
    // The same text in another encoding; nullopt when it cannot be converted.
    std::optional<TaggedText> convertedTo(const TextEncoding &target) const;

    bool operator==(const TaggedText &other) const
    {
        return bytes == other.bytes && encoding == other.encoding;
    }
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/prefs/PlistValue.h"

#include <QByteArray>
#include <QString>

// The XML form of a property list: a <plist version="1.0"> element holding
// one value of the elements string, integer, real, true, false, date
// (ISO 8601 in UTC), data (Base64), array and dict.
//
// The reader takes untrusted text: it never loads a DTD or an external
// entity, refuses documents that declare entities, bounds the nesting depth,
// and answers malformed text with an error message instead of a value.
namespace PlistXml {

// The value of the document, or nil with *errorMessage set (when given) to a
// sentence that names the line and what is wrong.
PlistValue read(const QByteArray &xml, QString *errorMessage = nullptr);

// The document of a value, UTF-8 with LF line ends; empty with *errorMessage
// set when the value cannot be written: nil, a file URL or an unmapped
// object (no XML element holds them), or text with characters that XML 1.0
// cannot carry (most control characters, unpaired surrogates).
QByteArray write(const PlistValue &value, QString *errorMessage = nullptr);

// Nesting deeper than this is refused by the reader.
constexpr int kMaximumDepth = 256;

} // namespace PlistXml

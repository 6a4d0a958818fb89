// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message_window/document/StyledBody.h"

#include <QByteArray>
#include <QByteArrayView>

// The styled text as Rich Text Format and back.
//
// The writer gives plain ASCII RTF: a font table, a colour table, and per
// paragraph its alignment (\ql \qc \qr), runs of \b \i \ul \fs \cf, text with
// every character outside printable ASCII as \uN, and \par between
// paragraphs. Font names, sizes (halves of a point kept), colours,
// alignments and text come back unchanged through the reader.
//
// The reader takes that and the RTF other programs write: groups, \plain,
// \pard, \ulnone, \'hh in the document's \ansicpg code page (or a font's
// \fcharset), \uN with its \ucN fallback skipped, and the common symbol
// words; destinations it does not know are skipped. What it reads can always
// be stored: a NUL is dropped, from the text and from font names, and a
// surrogate without its partner becomes U+FFFD. Received documents are
// outside input, so it never fails: nesting deeper than it keeps is read
// flat, input beyond its size limit is ignored, and bytes that are not RTF at
// all are read as plain text.
namespace RTFData {

QByteArray fromStyledBody(const StyledBody &body);
StyledBody toStyledBody(QByteArrayView rtf);

// The reader's limits: groups nested deeper than kMaxDepth share the state of
// the deepest kept group, and bytes past kMaxInput are not read.
inline constexpr int kMaxDepth = 256;
inline constexpr qsizetype kMaxInput = 64 * 1024 * 1024;

} // namespace RTFData

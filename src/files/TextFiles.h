// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filesystem/FolderItem.h"
#include "platform/system/Failure.h"
#include "platform/text/TaggedText.h"
#include "platform/text/TextEncoding.h"

#include <QByteArray>
#include <QIODevice>

// Text files read and written whole, with the byte-order mark of their
// encoding. Nothing here converts text: the writer writes the bytes as they
// are, the reader only tags the bytes it read with the encoding it found.
namespace FolderItemExtension {

// The mark written in front of a text in this encoding: FE FF for UTF-16BE,
// FF FE for UTF-16LE and UTF-16 without a byte order, 00 00 FE FF for
// UTF-32BE, FF FE 00 00 for UTF-32LE; none for UTF-8, any other encoding and
// untagged text.
QByteArray byteOrderMark(const TextEncoding &encoding);

// Writes the text (its mark, then its bytes) to a temporary file and puts that
// in target's place, so a failure leaves target as it was. A failure answers
// its words for the caller to show; the empty Failure means target now holds
// the text.
Failure SaveInfoToFileTVX(const FolderItem &target, const TaggedText &text);

// Writes the mark of the text's encoding at the stream's position. Throws
// IOException when the stream refuses it.
void WriteEncodingBitsTVX(QIODevice &stream, const TaggedText &text);
// Recognises a mark at the start of the stream, or a UTF-16 text without one
// by a zero in its first two bytes, and leaves the stream on the first byte
// after the mark. A null encoding when there is none. Throws IOException.
TextEncoding ReadEncodingBitsTVX(QIODevice &stream);
// Everything from the stream's position to its end, tagged with encoding
// (untagged for a null one). Throws IOException.
TaggedText ReadRemainderTVX(QIODevice &stream, const TextEncoding &encoding);

// Reads the whole file into text, tagged with the encoding its mark names, or
// with encoding when the caller gives one (the same bytes, reinterpreted).
// Can turn every CR, LF and CR LF into LF, and make the text UTF-8 (tagged
// so) by UniversalExtension::EnsureUTF8EncodingTVX. A failure goes to the
// debug log and answers its words, for a caller that shows it; text is then
// empty.
Failure ReadContentsSmartTVX(const FolderItem &file, TaggedText &text, const TextEncoding &encoding,
                             bool normaliseLineEndings, bool makeUtf8);

} // namespace FolderItemExtension

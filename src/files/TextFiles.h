// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filesystem/FolderItem.h"
#include "platform/system/Failure.h"
#include "platform/text/TaggedText.h"
#include "platform/text/TextEncoding.h"

#include <QByteArray>
#include <QFile>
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
// Recognises a mark at the start of the stream, or a UTF-32 or UTF-16 text
// without one by its zero bytes (ByteOrderMark::recognise), and leaves the
// stream on the first byte after the mark. A null encoding when there is
// none. Throws IOException.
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

// A text file read piece by piece, for a reader that goes through it once:
// a large file is never held whole. Opened and found as ReadContentsSmartTVX
// does it, its failures told in the same words; nothing is converted.
class TextFilePieces
{
public:
    // Opens the file and reads past its byte-order mark. A file that cannot
    // be read answers the failure in ReadContentsSmartTVX's words (logged),
    // for the caller to show.
    Failure open(const FolderItem &file, const TextEncoding &encoding);
    // The encoding the text is in: the one given, else the one its mark
    // names; null when neither names one.
    TextEncoding encoding() const { return m_encoding; }
    // Appends up to bytes more of the text to buffer. A file that fails
    // while read answers the failure, as open does.
    Failure readMore(QByteArray &buffer, qint64 bytes);
    // True once every byte has been read.
    bool atEnd() const { return m_atEnd; }

private:
    QFile m_file;
    TextEncoding m_encoding;
    bool m_atEnd = false;
};

} // namespace FolderItemExtension

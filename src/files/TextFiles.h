// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filesystem/FolderItem.h"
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
// in target's place, so a failure leaves target as it was. Failures are shown
// in a message box with showMessages, else logged (a missing temporary folder
// then goes unreported). True when target now holds the text.
bool SaveInfoToFileTVX(const FolderItem &target, const TaggedText &text, bool showMessages);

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
// so) by UniversalExtension::EnsureUTF8EncodingTVX. Failures always go to
// the debug log, and to a message box with showMessageBox; text is then
// empty and the answer false.
bool ReadContentsSmartTVX(const FolderItem &file, TaggedText &text, const TextEncoding &encoding,
                          bool showMessageBox, bool normaliseLineEndings, bool makeUtf8);

// A text file read piece by piece, for a reader that goes through it once:
// a large file is never held whole. Opened, found and reported as
// ReadContentsSmartTVX does it; nothing is converted.
class TextFilePieces
{
public:
    // Opens the file and reads past its byte-order mark. False, with the
    // failure reported, when it cannot be read.
    bool open(const FolderItem &file, const TextEncoding &encoding, bool showMessageBox);
    // The encoding the text is in: the one given, else the one its mark
    // names; null when neither names one.
    TextEncoding encoding() const { return m_encoding; }
    // Appends up to bytes more of the text to buffer. False, with the
    // failure reported, when the file fails while read.
    bool readMore(QByteArray &buffer, qint64 bytes);
    // True once every byte has been read.
    bool atEnd() const { return m_atEnd; }

private:
    QFile m_file;
    TextEncoding m_encoding;
    bool m_showMessageBox = false;
    bool m_atEnd = false;
};

} // namespace FolderItemExtension

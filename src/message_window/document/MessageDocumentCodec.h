// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/FileType.h"
#include "message_window/document/MessageDocument.h"
#include "platform/filesystem/FolderItem.h"
#include "platform/system/Failure.h"

#include <pugixml.hpp>

#include <memory>

class XMLData;

// The ".qmmsg" file and the MessageDocument value, both ways.
//
// Every value is one element holding one text: free texts URL-encoded,
// numbers typed into fields stored as typed and read back as the number they
// start with, colours as red x 65536 + green x 256 + blue, the date of the
// last delivery as seconds since 1904. What is missing or empty reads as the
// default of the MessageDocument member; unknown elements are ignored.
// Font sizes are kept in whole points, so a styled body of fractional sizes
// (from the editor, or the RTF of a document without style runs) is written,
// and read, with half a point rounded up.
//
// The server passwords are written enciphered with the preference cipher, so
// the preferences must be loaded (their cipher key registered) before a
// document with a password is read or written. The plain password elements
// of older files are still read, never written.
namespace MessageDocumentCodec {

// The file type of the save dialogs: "Quillmarsh Message", ".qmmsg".
FileType fileType();

// The largest message body, and the largest single value anywhere in a
// document, as stored: far beyond any mailing, and well within what the
// text editors can lay out. A document holding more is refused whole.
constexpr qint64 kLargestPart = 64 * 1024 * 1024;
// Tests lower the bound; returns the previous one.
qint64 setLargestPart(qint64 bytes);

struct Opened
{
    // The file's document, or a new document when there was none to read.
    MessageDocument document;
    // False when the file was nil, missing or unreadable: the window then
    // opens a new, untitled document.
    bool fromFile = false;
    // Attachment entries left out because their file is gone or unreadable;
    // the user is told once when there are any.
    qsizetype brokenAttachments = 0;
    // The file is too large to open: its body or one of its parts is beyond
    // kLargestPart, or it would not fit in the memory available, or the
    // memory ran out while it was read. Nothing of it is to be shown, not
    // even a new document.
    bool refused = false;
    // What the caller tells the user: why the file was refused or could not
    // be parsed.
    Failure failure;
};

// Reads a document file. A file that cannot be parsed gives a new document
// and the failure "The file "name" could not be read." and why, then the
// parser's error code. A file that is too large is refused (see
// Opened::refused) with the failure that says so; whether it fits in memory
// is known before it is read. Nothing is shown from here.
Opened open(const FolderItem &file);

// The document below a root element of any name. Attachment entries whose
// reference cannot be made, or whose file is gone or cannot be read, are left
// out and counted in brokenAttachments when given.
MessageDocument read(const XMLData &root, qsizetype *brokenAttachments = nullptr);

// The whole document tree, in the order the format gives its elements.
// Attachments whose file no longer exists are left out. Throws
// std::bad_alloc when the tree does not fit in memory: never a tree short
// of what did not fit.
std::unique_ptr<pugi::xml_document> write(const MessageDocument &document);

// Writes the document in the destination's place through a temporary file,
// flushed to the disk before it replaces the old file, so a crash or a kill
// during a save leaves the old file whole. A new file is readable by its
// owner alone when the document holds an SMTP or POP3 password; a replaced
// file keeps its permissions. A failure answers its words, for the caller
// to show, with the destination untouched; a lack of memory answers
// FileSizeLimits::writeOutOfMemoryText. On success the destination names
// the new file, and folderSynced, when given, tells whether its folder
// reached the disk too (SafeReplacement::folderSynced).
Failure save(const MessageDocument &document, FolderItem &destination, bool *folderSynced = nullptr);

} // namespace MessageDocumentCodec

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filesystem/FolderItem.h"
#include "platform/text/TextEncoding.h"

#include <QByteArray>
#include <QString>

// Reading the file an import pane was given: whole, in the chosen encoding
// (or by its byte-order mark and looks, for "Automatic"), with every line end
// made LF and the text made UTF-8. A read that is refused leaves the pane as
// it was; the caller keeps its file, text and rows.
namespace ImportFileText {

struct Outcome
{
    enum Kind {
        // No file; message is empty.
        NotRead,
        // Refused with message, for the pane to show: the file could not be
        // read, or is not to be read.
        Refused,
        // text holds the file's text as UTF-8.
        Read,
    };
    Kind kind = NotRead;
    QString message;
    QByteArray text;
};

// encoding is null for "Automatic"; label is its row's text, for the message
// that refuses an encoding this system cannot convert, which it does before
// reading: a file is never read silently in another encoding. An empty file
// is refused, and so is one whose rows would not fit in the memory
// available, before it is read.
Outcome read(const FolderItem &file, const TextEncoding &encoding, const QString &label);

// Why read() refuses the file before reading it; empty when it does not.
QString refusalBeforeReading(const FolderItem &file, const TextEncoding &encoding, const QString &label);
// Why read() refuses a file without text.
QString emptyFileMessage();

} // namespace ImportFileText

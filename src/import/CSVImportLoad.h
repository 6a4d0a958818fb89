// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/GenericImportRecord.h"
#include "platform/filesystem/FolderItem.h"
#include "platform/text/TextEncoding.h"

#include <QString>

// Loading a file into the CSV import pane: read whole in the chosen encoding
// (or by its byte-order mark and looks, for "Automatic"), parsed as CSV and
// kept as rows. A load that is refused changes nothing of the pane: it keeps
// its rows, column destinations, browser position and working file.
namespace CSVImportLoad {

struct Outcome
{
    enum Kind {
        // No file; message is empty.
        NotRead,
        // The load is refused with message, for the pane to show (a file
        // that could not be read too).
        Refused,
        // records holds every row, in file order.
        Loaded,
    };
    Kind kind = NotRead;
    QString message;
    GenericImportRecords records;
};

// encoding is null for "Automatic"; label is its row's text, for the message
// that refuses an encoding this system cannot convert, which it does before
// reading: a file is never read silently in another encoding.
//
// A UTF-8 file is read in pieces of kPieceBytes straight into rows; the
// outcome is the same as reading it whole, with its line ends made LF, and
// parsing that.
Outcome load(const FolderItem &file, const TextEncoding &encoding, const QString &label);
// A piece stays in the processor's cache. A record longer than a piece is
// read on in ever larger pieces, so it is never gone through more than a
// few times.
constexpr qint64 kPieceBytes = 256 * 1024;

// Parses UTF-8 text: Loaded, or Refused with the reason.
Outcome parse(const QByteArray &utf8);

} // namespace CSVImportLoad

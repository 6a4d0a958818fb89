// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FolderItem.h"

#include <QString>

// Temporary files and putting a newly written file in a document's place.
//
// A safe save: take a temporary file from GetTempFolderItemTVX, write the
// whole new content to it (open for writing, which truncates it), then hand
// it to ApplyTempFile with the destination.
namespace FolderItemExtension {

// A new file "TVXTemp-" + 20 random characters of a-z and 0-9 (+ extension,
// given with its leading ".") in folder, or in the user's temporary folder
// when folder is nil. The name is taken by creating the file empty, readable
// by its owner alone, in one step that fails when the name exists, so two
// callers can never get the same file; that holds with create false too.
// Nil when the folder is missing or not a folder, or the file cannot be made.
FolderItem GetTempFolderItemTVX(bool create, const QString &extension = QString(),
                                const FolderItem &folder = FolderItem());

// Puts the content of tempFile in destination's place and deletes tempFile.
// The content is first copied beside the destination and then renamed over
// it, so the old file stays whole until the new one is complete; the new file
// keeps the old one's permissions, group and owner where the system allows.
// A failure is reported in words, to the debug log when quiet, else in a
// message box, and answers false with the destination untouched. On success
// destination is replaced by a fresh item for the same place; tempFile is
// never changed.
bool ApplyTempFile(FolderItem &tempFile, FolderItem &destination, bool quiet);

} // namespace FolderItemExtension

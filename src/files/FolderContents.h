// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filesystem/FolderItem.h"

#include <QList>

namespace FolderItemExtension {

// Appends every file below startFolder to result, breadth first and by name
// within a folder; the list is never cleared. Hidden items (and everything
// inside a hidden folder) are left out unless includeHidden; folders are
// listed too with includeFolders, each after its own entries have been
// queued. A symbolic link is listed as itself with keepAliases and is never
// followed then; otherwise it is followed to its target, and a broken one is
// dropped. Every file and folder is listed once, so link loops end.
void PopulateFilesFromFolder(const FolderItem &startFolder, QList<FolderItem> &result, bool includeHidden,
                             bool includeFolders, bool keepAliases);

} // namespace FolderItemExtension

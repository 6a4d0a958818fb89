// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/StaleFiles.h"
#include "platform/filesystem/FolderItem.h"

// The files "Preview in Web Browser" hands to the browser. A merged
// message holds its recipient's data, so the files go to a folder of this
// program's own that only the user can enter (under the user's runtime
// folder, else the temporary folder), each readable by the user alone, and
// the folder goes with everything in it when the program quits.
namespace DeliveryPreviewFiles {

// A new, empty ".html" file in the folder; nil when none can be made.
FolderItem newFile();
// The folder, made on first use; empty when it cannot be made.
QString folderPath();
// Removes the folder and its files now (the program quits).
void removeAll();
// Where the folders of earlier runs are, for start-up to clear those that a
// killed run left.
StaleFiles::Place stalePlace();

} // namespace DeliveryPreviewFiles

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/FileType.h"

// Makes the message windows' Export buttons open the export sheet; the
// list files it writes are of the two given types. Called once at start-up.
namespace ExportWindows {

void install(const FileType &addressListType, const FileType &variableListType);

} // namespace ExportWindows

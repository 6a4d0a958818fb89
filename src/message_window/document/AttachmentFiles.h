// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/SmartFolderItemTVX.h"

namespace AttachmentFiles {

// True when the reference leads to an existing regular file this user can
// open for reading: what the delivery needs of every attachment. A folder, a
// pipe or a file without read permission is no attachment.
bool isUsable(const SmartFolderItemRef &attachment);

} // namespace AttachmentFiles

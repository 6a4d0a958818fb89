// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filesystem/FolderItem.h"
#include "platform/gui/Picture.h"

namespace FolderItemExtension {

// The desktop's icon of an existing file as a picture of exactly size x size
// pixels; nullptr when the file does not exist or the desktop has no icon
// for it. A nil file raises NilObjectException. Every icon mode (-1, 1 to 4)
// asks the desktop's icon theme: there is no thumbnail service to ask for
// mode 4, and the flag only ever reached that mode's fallback.
PicturePtr IconTVX(const FolderItem &file, qint32 size, bool flag, qint32 iconMode);

} // namespace FolderItemExtension

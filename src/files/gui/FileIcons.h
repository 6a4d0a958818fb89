// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FolderItem.h"

#include <QPixmap>

namespace FolderItemExtension {

// The icon of a file or folder as a square picture of size x size pixels,
// transparent where the icon is (its alpha channel is its mask); a null
// picture for a missing item. The method chooses the icon source: -1 (the
// default) and 3 the desktop's icon for the file's type, 1 and 2 drawn icons,
// 4 a preview thumbnail, anything else the icon family. This desktop has one
// source, so every method gives the desktop's icon; the flag only matters to
// the thumbnail method and is accepted for it. Main thread only.
QPixmap IconTVX(const FolderItem &item, int size, bool thumbnailFlag = false, int method = -1);

} // namespace FolderItemExtension

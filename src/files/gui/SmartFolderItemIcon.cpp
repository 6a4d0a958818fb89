// SPDX-License-Identifier: GPL-3.0-or-later
// The icon of a persistent file reference lives with the icons, so the
// reference itself needs no widgets.
#include "files/SmartFolderItemTVX.h"
#include "files/gui/FileIcons.h"

PicturePtr SmartFolderItemTVX::GetFileIcon(int size, const PicturePtr &fallback)
{
    const FolderItem file = GetFile();
    if (file.isNull() || !file.exists())
        return fallback;
    const PicturePtr icon = FolderItemExtension::IconTVX(file, size, false, -1);
    return icon ? icon : fallback;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The icon of a persistent file reference lives with the icons, so the
// reference itself needs no widgets.
#include "files/SmartFolderItemTVX.h"
#include "files/gui/FileIcons.h"

QPixmap SmartFolderItemTVX::GetFileIcon(int size, const QPixmap &fallback)
{
    const FolderItem file = GetFile();
    if (file.isNull() || !file.exists())
        return fallback;
    const QPixmap icon = FolderItemExtension::IconTVX(file, size, false, -1);
    return icon.isNull() ? fallback : icon;
}

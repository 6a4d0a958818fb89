// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sidebar/SidebarListboxCellData.h"

// Sets only the checkbox flag and the holder's tag; a record made by the default constructor has
// no checkbox and a null tag.
SidebarListboxCellData::SidebarListboxCellData(const QVariant &tag, bool hasCheckbox)
    : HasCheckbox(hasCheckbox), Tag(tag)
{
}

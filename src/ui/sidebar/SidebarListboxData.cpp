// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sidebar/SidebarListboxData.h"

// The picture pointer is moved into the record. The count badge, text colour, level and checkbox
// fields keep their in-class defaults until the list sets them.
SidebarListboxData::SidebarListboxData(bool isHeader, PictureTVXPtr picture, qint32 type, const QVariant &tag,
                                       bool isEntireListHeader)
    : RowIsHeader(isHeader), RowPicture(std::move(picture)), RowType(type), RowTag(tag),
      RowIsEntireListHeader(isEntireListHeader)
{
}

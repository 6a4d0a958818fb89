// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/services/PictureTVX.h"

#include <QColor>
#include <QMetaType>
#include <QVariant>

#include <memory>

// What the sidebar list knows of one row beyond its texts. The list keeps
// one in the framework row tag of every row, so a record moves, and goes,
// with its row; the holder's own tag lives inside it (RowTag).
class SidebarListboxData
{
public:
    SidebarListboxData(bool isHeader = false, PictureTVXPtr picture = nullptr, qint32 type = 0,
                       const QVariant &tag = QVariant(), bool isEntireListHeader = false);

    // A header row: never selected, passed over by type-ahead, drawn as a
    // section heading.
    bool RowIsHeader = false;
    // nil: the holder is asked for one when the row is painted.
    PictureTVXPtr RowPicture;
    // 0 an ordinary row, 1 a folder row.
    qint32 RowType = 0;
    QVariant RowTag;
    bool RowShowCount = false;
    QVariant RowCountBoxValue;
    QColor RowTextColor = QColor(0, 0, 0);
    bool UseAltRowTextColor = false;
    // Only row 0's flag pins a header to the first visible line.
    bool RowIsEntireListHeader = false;
    // Nothing of the list reads or writes these two; they stay false.
    bool HasCheckBox = false;
    bool IsChecked = false;
    // Indent level of the row's first cell.
    qint32 RowLevel = 0;
};

using SidebarListboxDataPtr = std::shared_ptr<SidebarListboxData>;
Q_DECLARE_METATYPE(SidebarListboxDataPtr)

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaType>
#include <QVariant>

#include <memory>

// What the sidebar list knows of one cell: made the first time the cell is
// asked about and kept in the cell's framework cell tag; the holder's own
// cell tag lives inside it (Tag).
class SidebarListboxCellData
{
public:
    SidebarListboxCellData() = default;
    SidebarListboxCellData(const QVariant &tag, bool hasCheckbox);

    bool HasCheckbox = false;
    QVariant Tag;
};

using SidebarListboxCellDataPtr = std::shared_ptr<SidebarListboxCellData>;
Q_DECLARE_METATYPE(SidebarListboxCellDataPtr)

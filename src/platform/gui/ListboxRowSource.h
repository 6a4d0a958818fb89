// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

#include <functional>

namespace fw {

// Rows a list box reads from its holder instead of keeping them: the list
// asks for the texts it paints, sorts by and types ahead in, and keeps no
// object per row. Rows are numbered as the holder numbers them (source
// rows); the list keeps its own order on top when it sorts or reorders.
struct ListboxRowSource
{
    std::function<int()> RowCount;
    std::function<QString(int sourceRow, int column)> CellText;
    // The holder's tag of a row; may be empty (every tag is then nil).
    std::function<QVariant(int sourceRow)> RowTag;
    // The number of characters of a cell's text, for holders that know it
    // without making the text; may be empty (the text is made and counted).
    std::function<int(int sourceRow, int column)> CellLength;
};

// What a row drag carries out of the list: Text goes out as text/plain.
struct DragItem
{
    QString Text;
};

} // namespace fw

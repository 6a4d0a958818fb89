// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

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
    // The holder's order of a column, for holders that keep one over all
    // their rows: one rank per source row in `ranks` (rows of equal rank
    // compare equal, a lower rank comes first in an ascending sort), and
    // true. The ranks must order the rows exactly as the list's own
    // comparison of their cells would; the list then sorts and merges by
    // them without reading a cell. False (or no function): the list
    // compares the cells.
    std::function<bool(int column, std::vector<qint32> &ranks)> SortRanks;
    // Whether the ranks of the column also follow the case-folded texts of
    // its cells (a column of texts, no numbers), so that type-ahead may
    // look for a beginning by halving; may be empty (they do not).
    std::function<bool(int column)> RanksFollowText;
    // Told, after the list sorted its rows by comparing their cells, the
    // rank each source row took in that order (rows it found equal share
    // one, a lower rank comes first in an ascending sort), for a holder
    // that keeps orders; may be empty.
    std::function<void(int column, const std::vector<qint32> &ranks)> RanksFound;
};

// What a row drag carries out of the list: Text goes out as text/plain.
struct DragItem
{
    QString Text;
};

} // namespace fw

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/RecordFilters.h"
#include "model/RecordSortOrder.h"

#include <QList>
#include <QtGlobal>

#include <optional>
#include <vector>

// The order of the list a record table shows, by the table's sort column,
// kept from one reload to the next: every search then shows its rows in it
// by ranks, and a change to the list makes it again from the one kept.
//
// The filter's worker makes it, before its first positions, whenever the
// table's sort column has no order for the list's present snapshot; the
// window keeps what it made. A table's rows are record positions of the
// snapshot's list.
class ShownListOrder
{
public:
    // Before the filter starts: asks it for the order of the column, unless
    // the one kept is of this snapshot and column already. An order of
    // another list is dropped.
    void request(RecordFilterThread &filter, const RecordSearchSnapshot &snapshot, const void *list,
                 const std::optional<RecordSortOrder::Column> &column);
    // While the filter waits or once it has ended: keeps what it made.
    void take(const RecordFilterThread &filter);
    // After the table sorted its rows by comparing them: keeps the order
    // its ranks (one per row) give, when the rows are every record of the
    // snapshot, so that the next search needs none made.
    void offer(const RecordSearchSnapshot *snapshot, const void *list, const RecordSortOrder::Column &column,
               const QList<qint32> &positions, const std::vector<qint32> &ranks);

    // The ranks of the rows (positions into a list of `listSize` records)
    // by the column, when the order kept is of the snapshot and column and
    // is usable; positions are their own ranks in the position column.
    bool ranks(const RecordSearchSnapshot *snapshot, const RecordSortOrder::Column &column,
               const QList<qint32> &positions, qsizetype listSize, std::vector<qint32> &ranks) const;
    // Whether those ranks also follow the column's folded texts.
    bool followsText(const RecordSearchSnapshot *snapshot, const RecordSortOrder::Column &column) const;

private:
    const RecordSortOrder *current(const RecordSearchSnapshot *snapshot, const RecordSortOrder::Column &column) const;

    RecordSortOrderRef m_order;
    const void *m_list = nullptr;
};

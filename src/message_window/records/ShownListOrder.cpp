// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_window/records/ShownListOrder.h"

void ShownListOrder::request(RecordFilterThread &filter, const RecordSearchSnapshot &snapshot, const void *list,
                             const std::optional<RecordSortOrder::Column> &column)
{
    // Lists are told apart only by address. A different address drops the kept order, because its
    // ranks describe another list's records.
    if (list != m_list) {
        m_order.reset();
        m_list = list;
    }
    // The position column orders itself.
    if (!column || column->kind == RecordSortOrder::Column::Kind::Position || current(&snapshot, *column))
        return;
    // An earlier order of the column spares comparing what did not change.
    filter.requestSortOrder(*column, m_order && m_order->column() == *column ? m_order : RecordSortOrderRef());
}

void ShownListOrder::take(const RecordFilterThread &filter)
{
    // Only a new, non-null order replaces the kept one. If the filter made none, the earlier order
    // stays.
    if (filter.xSortOrder && filter.xSortOrder != m_order)
        m_order = filter.xSortOrder;
}

void ShownListOrder::offer(const RecordSearchSnapshot *snapshot, const void *list,
                           const RecordSortOrder::Column &column, const QList<qint32> &positions,
                           const std::vector<qint32> &ranks)
{
    // The ranks can stand for the whole list only when there is one row per record of the snapshot
    // and one rank per row.
    if (!snapshot || column.kind == RecordSortOrder::Column::Kind::Position || current(snapshot, column)
        || positions.size() != snapshot->recordCount() || ranks.size() != size_t(positions.size()))
        return;
    // The rows hold each position once: as many as the records, they are
    // every record.
    std::vector<qint32> byRecord(ranks.size());
    // Example: positions {2,0,1} with ranks {0,1,2} give byRecord {1,2,0}, so record 2 ranks
    // first.
    for (qsizetype row = 0; row < positions.size(); ++row) {
        const qint32 at = positions.at(row);
        // A position outside the snapshot ends the offer before anything is kept.
        if (at < 0 || at >= snapshot->recordCount())
            return;
        byRecord[size_t(at)] = ranks[size_t(row)];
    }
    if (RecordSortOrderRef made = RecordSortOrder::fromRanks(*snapshot, column, std::move(byRecord))) {
        m_order = std::move(made);
        // The list is recorded with the order, so the next request for this list does not drop it.
        m_list = list;
    }
}

const RecordSortOrder *ShownListOrder::current(const RecordSearchSnapshot *snapshot,
                                               const RecordSortOrder::Column &column) const
{
    // A kept order serves only the same snapshot serial and the same column. A newer snapshot of
    // the same list needs a new order.
    if (!m_order || !snapshot || m_order->snapshotSerial() != snapshot->serial() || !(m_order->column() == column))
        return nullptr;
    return m_order.get();
}

bool ShownListOrder::ranks(const RecordSearchSnapshot *snapshot, const RecordSortOrder::Column &column,
                           const QList<qint32> &positions, qsizetype listSize, std::vector<qint32> &ranks) const
{
    // A position past the list's end shows an empty row, which only the
    // table's own comparison places.
    const bool position = column.kind == RecordSortOrder::Column::Kind::Position;
    const RecordSortOrder *order = position ? nullptr : current(snapshot, column);
    if (!position && (!order || !order->usable()))
        return false;
    ranks.resize(size_t(positions.size()));
    for (qsizetype row = 0; row < positions.size(); ++row) {
        const qint32 at = positions.at(row);
        // One bad position fails the whole call, so the table never gets part of a ranking and
        // falls back on its own comparison.
        if (at < 0 || at >= listSize || (order && at >= order->recordCount()))
            return false;
        // In the position column each row's rank is its position. For example, positions {5,3}
        // give ranks {5,3}.
        ranks[size_t(row)] = order ? order->rank(at) : at;
    }
    return true;
}

bool ShownListOrder::followsText(const RecordSearchSnapshot *snapshot, const RecordSortOrder::Column &column) const
{
    const RecordSortOrder *order = current(snapshot, column);
    // False when no order for this snapshot and column is kept.
    return order && order->byText();
}

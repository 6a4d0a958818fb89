// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/RecordSearchSnapshot.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class RecordSortOrder;
// An order never changes once made: the window and a filter's worker share
// it without a lock.
using RecordSortOrderRef = std::shared_ptr<const RecordSortOrder>;

// The order of every record of a list by one column of its record table,
// exactly as the table's own sort compares that column (ListSortRule), made
// from a RecordSearchSnapshot. The table then shows any search result in
// that order by ranks alone: sorting or merging whole numbers, without
// reading or comparing a text.
//
// Each record gets a rank: records whose texts compare equal share one, a
// lower rank comes first in an ascending sort. Sorting by ranks, stably,
// gives what a stable sort by the texts gives, whenever the comparison is a
// consistent order: a column of texts, a column of numbers, or numbers
// beside one and the same other text (empty cells, say). A column that
// mixes numbers with different texts is not: the table's comparison then
// answers by the order it meets the rows in, and such an order is marked
// unusable.
//
// An order made from an earlier order of the same column (of an earlier
// snapshot of the same list) compares only the records that are new or
// whose text changed: edits, imports and deletions cost about one look at
// each record, not a sort.
class RecordSortOrder
{
public:
    // What a column of a record table shows.
    struct Column
    {
        enum class Kind {
            Position, // the record's position in its list, as a number
            Field, // a field of the snapshot (RecordSearchSnapshot numbering)
            CustomField, // the custom value under `name`; empty without one
        };
        Kind kind = Kind::Position;
        int field = 0;
        QString name;

        static Column position() { return {}; }
        static Column fixedField(int field) { return {Kind::Field, field, QString()}; }
        static Column customField(const QString &name) { return {Kind::CustomField, 0, name}; }
        bool operator==(const Column &other) const = default;
    };

    // Called every few thousand steps; a worker passes its yield point, so
    // that killing it ends the making at once.
    using Checkpoint = std::function<void()>;

    // The order of the snapshot's records by the column. `previous`, when
    // given, is an order of the same column made of an earlier snapshot of
    // the same list.
    static RecordSortOrderRef make(const RecordSearchSnapshot &snapshot, const Column &column,
                                   const RecordSortOrder *previous = nullptr, const Checkpoint &checkpoint = {});
    // The order whose ranks a table found by sorting every record of the
    // snapshot by the column (one rank per record, equal for the records it
    // found equal); none when the column is no consistent order.
    static RecordSortOrderRef fromRanks(const RecordSearchSnapshot &snapshot, const Column &column,
                                        std::vector<qint32> ranks);

    const Column &column() const { return m_column; }
    // The serial of the snapshot it was made of.
    quint64 snapshotSerial() const { return m_snapshotSerial; }
    qsizetype recordCount() const { return qsizetype(m_ids.size()); }
    // False when the column's comparison is no consistent order; ranks are
    // then not given.
    bool usable() const { return m_usable; }
    // True when no text of the column reads as a number, so that the ranks
    // follow the folded texts themselves.
    bool byText() const { return m_usable && !m_numbers; }
    // The rank of the record at the position; usable orders only.
    qint32 rank(qsizetype record) const { return m_rank[size_t(record)]; }
    // How many records this order compared among the others; every record
    // when it had no earlier order to start from.
    qsizetype recordsPlaced() const { return m_placed; }

private:
    class Steps;
    struct Texts;

    RecordSortOrder() = default;
    QStringView keyOf(qsizetype record) const;
    static std::vector<QStringView> columnTexts(const RecordSearchSnapshot &snapshot, const Column &column,
                                                Steps &steps);
    // A new order with the snapshot's records and texts and whether they
    // form an order; its ranks are still to be given.
    static std::shared_ptr<RecordSortOrder> begin(const RecordSearchSnapshot &snapshot, const Column &column,
                                                  Texts &texts, Steps &steps);
    // The records of `next` that keep their places among each other from
    // this order (the same record, by position or by who it is, with the
    // same text), in this order.
    std::vector<qint32> keptRecords(const RecordSortOrder &next, const Texts &texts, Steps &steps) const;

    Column m_column;
    quint64 m_snapshotSerial = 0;
    bool m_usable = false;
    bool m_numbers = false;
    qsizetype m_placed = 0;
    std::vector<qint32> m_rank;
    // For the next order of the column: who each record was and its folded
    // text, laid end to end.
    std::vector<quintptr> m_ids;
    QString m_keys;
    std::vector<qsizetype> m_keyStart;
};

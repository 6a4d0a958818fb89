// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message_window/records/ShownListOrder.h"
#include "model/QMAddressList.h"
#include "model/QMVariableList.h"
#include "model/RecordSearchSnapshot.h"

#include <QList>
#include <QStringList>

// Which rows a table's column widths have room for: every record of one
// snapshot of the shown list, shown as the rows of one rowsGeneration of
// the table, fitted last at `fit` (its columnFitGeneration).
struct TableWidthsCover
{
    quint64 snapshot = 0;
    quint64 rows = 0;
    quint64 fit = 0;
};

// What the two record tables of the message window show, read by their row
// sources when they paint, sort and type ahead: the tables keep no object
// and no copied text per row, and sort by the ranks of `order` when it has
// them. A row is a position in `positions`, which holds indexes into the
// records of `list`, the list shown when the table was last reloaded.
struct AddressTableRows
{
    QMAddressListRef list;
    QList<qint32> positions;
    // The headings of the custom field columns, whose values they name.
    QStringList customHeadings;
    // Where each heading stands in the field names the list's records
    // share, so a cell needs no lookup by name; -1 for a heading that names
    // no field.
    FieldNameIndex sharedNames;
    QList<qsizetype> sharedPlaces;
    // The search texts of the list, made again by every reload that
    // follows a change; a search reuses them.
    RecordSearchSnapshotRef snapshot;
    const QMAddressList *snapshotOf = nullptr;
    // The list's order by the sort column, which a search's rows take.
    ShownListOrder order;
    // The records the column widths have room for.
    TableWidthsCover widthsCover;
};

struct ValueTableRows
{
    QMVariableListRef list;
    QList<qint32> positions;
    RecordSearchSnapshotRef snapshot;
    const QMVariableList *snapshotOf = nullptr;
    ShownListOrder order;
    TableWidthsCover widthsCover;
};

// The search texts of the rows when they are of the list the rows show.
template<typename TableRows>
const RecordSearchSnapshot *currentSnapshot(const TableRows &rows)
{
    return rows.list && rows.snapshotOf == rows.list.get() ? rows.snapshot.get() : nullptr;
}

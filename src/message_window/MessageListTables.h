// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/QMAddressList.h"
#include "model/QMVariableList.h"
#include "model/RecordSearchSnapshot.h"

#include <QList>
#include <QStringList>

// What the two record tables of the message window show, read by their row
// sources when they paint, sort and type ahead: the tables keep no object
// and no copied text per row. A row is a position in `positions`, which
// holds indexes into the records of `list`, the list shown when the table
// was last reloaded.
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
};

struct ValueTableRows
{
    QMVariableListRef list;
    QList<qint32> positions;
    RecordSearchSnapshotRef snapshot;
    const QMVariableList *snapshotOf = nullptr;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/ThreadTVX.h"
#include "import/GenericImportRecord.h"
#include "model/QMAddressList.h"
#include "model/QMVariable.h"

#include <QList>
#include <QStringList>

// The import worker of the CSV and text panes: turns loaded rows into new
// contact entries or new variables by the column destinations, without
// touching the list itself; the pane merges the results on the main thread
// once the worker has ended.
//
// Every status change is a forced interface update, so the worker waits for
// the pane's timer at each post; progress is posted only when the whole
// percentage changes. The starter sets the fields before start() and leaves
// them, the shared arrays included, unchanged until the worker has ended.
// Loaded rows that the worker alone holds are emptied as they are imported.
class ThreadImportGeneral : public ThreadTVX
{
    Q_OBJECT

public:
    // -1: every loaded row; otherwise the index of the one row to import.
    qint32 StartRecord = 0;
    // The destination code of each column, by column index; columns past 128
    // are never imported.
    QStringList FieldDestinations;
    GenericImportRecords LoadedRecords;
    bool ImportTypeIsContacts = false;
    // The list the new records are made for (it gives their extra fields).
    QMAddressListRef xAddressListRef;
    // The id the list would give the first new record or value when the
    // worker starts; 0 for none. The worker numbers its results from it on,
    // while each is still in the processor's cache, and the merge keeps
    // those ids when the list still gives it.
    qint32 FirstNewId = 0;

    // The results, in row order, numbered from FirstNewId (0 each without
    // it); read once the worker has ended.
    QList<QMContactEntryRef> xImportedRecords;
    QList<QMVariableRef> xImportedVariables;

    // Whether the progress of value against maximum, as a whole percentage
    // (halves away from zero), differs from that of the current value. A
    // maximum of 0, or any percentage that is not finite, counts as a change.
    static bool percentChanged(qint32 value, qint32 current, qint32 maximum);
    // The first row from from to last whose percentage differs from that of
    // current (percentChanged), or last + 1: the rows between post nothing,
    // so they are passed without working out a percentage each.
    static qint32 nextPercentChange(qint32 from, qint32 current, qint32 maximum, qint32 last);

protected:
    void Run() override;

private:
    // What one mapped column does to a record, worked out once per run.
    struct Column
    {
        enum Field { EMailAddress, FirstName, LastName, CompanyName, Status, Extra, Value } field;
        qsizetype index;
        // Where an extra field stands among the record's values.
        qsizetype extraIndex = -1;
    };

    void post(const QString &status, qint32 maximum, qint32 value);
    QList<Column> mappedColumns() const;
    // Cells: a row's const field list (copied from) or one the worker may
    // take its cells from.
    // extraCount: one more than the largest extraIndex of the columns.
    template<typename Cells>
    static void apply(const QList<Column> &columns, qsizetype extraCount, Cells &cells, QMContactEntry &record);
};

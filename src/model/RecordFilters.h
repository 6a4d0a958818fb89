// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/ThreadTVX.h"
#include "model/QMAddressList.h"
#include "model/QMVariableList.h"
#include "model/RecordSearchSnapshot.h"
#include "model/RecordSortOrder.h"

#include <QList>
#include <QString>

// The record searches of the message window's list panes, run on a worker so
// that a long list is searched without blocking the window. A filter collects
// the positions of the passing records; the pane's timer turns them into
// table rows in batches while the filter waits (see RecordFilterPane).
//
// A filter reads only a RecordSearchSnapshot of the list, never the list
// itself: the window may append, replace or change records while it runs,
// and records appended later are not examined. Every change to a shown list
// ends with a reload that stops the filter and starts a new one on a new
// snapshot; a change that removes records stops the filter first
// (RecordFilterPane::stop), so that no position of the old search reaches
// the table.
//
// Text containment ignores letter case, in every field and both filters.
class RecordFilterThread : public ThreadTVX
{
    Q_OBJECT

public:
    // The first batch is handed over at this many passing records.
    static constexpr int BatchSize = 100;

    // Positions (indexes into the list's records) that passed and that the
    // owner has not taken yet, ascending. Shared by the rule of ThreadTVX:
    // the owner touches it only while the filter is suspended or ended.
    QList<qint32> xFinalArrayPos;
    // As typed in the search bar.
    const QString SearchText;
    // The search scope code of the search bar (see ThreadLoadAddressListRecords).
    const QString MatchProvider;
    // What the filter searches.
    const RecordSearchSnapshotRef Snapshot;

    // Owner side, before the filter starts: the filter also makes the order
    // of the snapshot's records by the column (see RecordSortOrder), from
    // `previous` when that is an earlier order of the same column, and hands
    // it over with its first positions.
    void requestSortOrder(const RecordSortOrder::Column &column, RecordSortOrderRef previous);
    // The order asked for, made before any position is collected; none when
    // none was asked for. Shared by the rule of ThreadTVX.
    RecordSortOrderRef xSortOrder;

protected:
    RecordFilterThread(RecordSearchSnapshotRef snapshot, const QString &searchText, const QString &matchProvider);

private:
    // The first batch is handed over before the passing record that fills
    // it is appended, forced, so it holds 99 positions and fills the first
    // screen at once. Later batches are offered at every further hundred
    // passing records without force: they come whole, at most every 250 ms
    // of searching, and whatever is left comes when the search ends. A
    // search with fewer than 100 passing records never waits.
    void Run() final;

    bool m_sortOrderWanted = false;
    RecordSortOrder::Column m_sortColumn;
    RecordSortOrderRef m_previousOrder;
};

// The search of an address list pane.
//
// Scope codes (MatchProvider), compared as whole texts:
//   ""      any field: first name, last name, address, company, status,
//           full name, then every custom value the record holds
//   "-102"  first name          "-103"  last name
//   "-101"  the address field   "-105"  status
//   "-100"  company             "-104"  full name (QMContactEntry::GetFullName)
//   other   the custom field of that name; a record without it passes
class ThreadLoadAddressListRecords : public RecordFilterThread
{
    Q_OBJECT

public:
    // Owner side: searches the snapshot, made of the list when it was last
    // changed.
    ThreadLoadAddressListRecords(const QMAddressListRef &list, RecordSearchSnapshotRef snapshot,
                                 const QString &searchText, const QString &matchProvider);
    // Owner side: makes the snapshot of the list as it is now.
    ThreadLoadAddressListRecords(const QMAddressListRef &list, const QString &searchText,
                                 const QString &matchProvider);

    const QMAddressListRef xAddressListRef;
};

// The search of a variable list pane: a value passes when the search text
// occurs in it. The scope code plays no part.
class ThreadLoadVariableListRecords : public RecordFilterThread
{
    Q_OBJECT

public:
    ThreadLoadVariableListRecords(const QMVariableListRef &list, RecordSearchSnapshotRef snapshot,
                                  const QString &searchText, const QString &matchProvider);
    // Owner side: makes the snapshot of the list as it is now.
    ThreadLoadVariableListRecords(const QMVariableListRef &list, const QString &searchText,
                                  const QString &matchProvider);

    const QMVariableListRef xVariableListRef;
};

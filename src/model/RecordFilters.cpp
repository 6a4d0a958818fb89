// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/RecordFilters.h"

#include <algorithm>

namespace {

// A search looks at this many records between two looks at its kill flag.
constexpr qsizetype kRecordsPerStep = 4096;

RecordSearchSnapshotRef snapshotOf(const QMAddressListRef &list)
{
    // A null list is searched as an empty one: the filter runs and ends with no positions.
    return list ? RecordSearchSnapshot::ofAddressList(*list) : RecordSearchSnapshot::ofAddressList(QMAddressList());
}

RecordSearchSnapshotRef snapshotOf(const QMVariableListRef &list)
{
    return list ? RecordSearchSnapshot::ofVariableList(*list)
                : RecordSearchSnapshot::ofVariableList(QMVariableList());
}

} // namespace

RecordFilterThread::RecordFilterThread(RecordSearchSnapshotRef snapshot, const QString &searchText,
                                       const QString &matchProvider)
    : SearchText(searchText)
    , MatchProvider(matchProvider)
    , Snapshot(std::move(snapshot))
{
}

void RecordFilterThread::requestSortOrder(const RecordSortOrder::Column &column, RecordSortOrderRef previous)
{
    // Only records the wish; the order is made in Run, on the worker thread.
    m_sortOrderWanted = true;
    m_sortColumn = column;
    m_previousOrder = std::move(previous);
}

void RecordFilterThread::Run()
{
    if (m_sortOrderWanted) {
        // Made before the first positions, which the owner then places by it.
        xSortOrder = RecordSortOrder::make(*Snapshot, m_sortColumn, m_previousOrder.get(), [this] { yieldPoint(); });
        // The previous order is released as soon as the new one is made.
        m_previousOrder.reset();
    }
    const RecordSearchSnapshot::Search search(*Snapshot, SearchText, MatchProvider);
    const qsizetype count = Snapshot->recordCount();
    qsizetype passed = 0;
    qsizetype from = 0;
    // Each step searches at most kRecordsPerStep records; search.next gives the first match in
    // [from, end), or end with none. Example: count 10000, from 0, end 4096; a match at 10 is
    // kept, from becomes 11 and the next end 4107.
    while (from < count) {
        const qsizetype end = std::min(count, from + kRecordsPerStep);
        const qsizetype found = search.next(from, end);
        if (found < end) {
            // passed counts matches; every BatchSize-th one requests an update, with true only for
            // the first batch (passed equal to BatchSize). The request is made before this match
            // is appended.
            if (++passed % BatchSize == 0)
                RequestGUIUpdate(passed == BatchSize);
            xFinalArrayPos.append(qint32(found));
            from = found + 1;
        } else {
            from = end;
        }
        // Runs after every match and every empty step, so a kill is seen after at most 4096
        // records.
        yieldPoint();
    }
}

ThreadLoadAddressListRecords::ThreadLoadAddressListRecords(const QMAddressListRef &list,
                                                           RecordSearchSnapshotRef snapshot,
                                                           const QString &searchText, const QString &matchProvider)
    : RecordFilterThread(std::move(snapshot), searchText, matchProvider)
    , xAddressListRef(list)
{
}

ThreadLoadAddressListRecords::ThreadLoadAddressListRecords(const QMAddressListRef &list, const QString &searchText,
                                                           const QString &matchProvider)
    : ThreadLoadAddressListRecords(list, snapshotOf(list), searchText, matchProvider)
{
}

ThreadLoadVariableListRecords::ThreadLoadVariableListRecords(const QMVariableListRef &list,
                                                             RecordSearchSnapshotRef snapshot,
                                                             const QString &searchText, const QString &matchProvider)
    : RecordFilterThread(std::move(snapshot), searchText, matchProvider)
    , xVariableListRef(list)
{
}

ThreadLoadVariableListRecords::ThreadLoadVariableListRecords(const QMVariableListRef &list,
                                                             const QString &searchText, const QString &matchProvider)
    : ThreadLoadVariableListRecords(list, snapshotOf(list), searchText, matchProvider)
{
}

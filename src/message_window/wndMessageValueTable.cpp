// SPDX-License-Identifier: GPL-3.0-or-later
// The value table of the Variable Lists page: the shown variable list
// loaded in the background under the search, in batches, and its status
// strip. As the record table, it keeps no row of its own.
#include "message_window/wndMessage.h"

#include "message_window/ListPaneSteps.h"
#include "ui/services/PictureAssets.h"

#include <optional>

// Reloads with listChanged set, so the search snapshot is always rebuilt; deletions and a change
// of shown list come through here.
void wndMessage::VariableList_ReloadRecords()
{
    reloadVariableRecords(true);
}

// The polling timer and the background loader stop together; reloads and deletion call this before
// they touch the rows the loader fills.
void wndMessage::stopVariableLoader()
{
    tmrLoadVariableListRecords()->setMode(Timer::ModeOff);
    xThreadLoadVariableListRecords.stop();
}

// Empties the table and starts a fresh loader for the current search. With listChanged false, a
// snapshot built for the same list is kept, so typing a new search on one list reuses it.
void wndMessage::reloadVariableRecords(bool listChanged)
{
    stopVariableLoader();
    SidebarListbox *table = lstVariableList_Records();
    table->DeleteAllRows();
    // positions holds, for each row found so far, its index into list->Records; the row source
    // below reads through it, so the table keeps no rows itself.
    m_valueRows.positions.clear();
    m_valueRows.list = xCurrentVariableListRef;
    // A snapshot is dropped when asked to or when it was built for another list, compared by
    // pointer.
    if (listChanged || m_valueRows.snapshotOf != xCurrentVariableListRef.get()) {
        m_valueRows.snapshot.reset();
        m_valueRows.snapshotOf = nullptr;
    }
    // With no list shown there is no row source and no loader: the spinner hides and the status
    // strip is refreshed.
    if (!xCurrentVariableListRef) {
        arwVariableListLoading()->setVisible(false);
        UpdateVariableCount();
        return;
    }
    fw::ListboxRowSource source;
    source.RowCount = [this] { return int(m_valueRows.positions.size()); };
    // Only column 0 has text; a bad row, or a position past the end of Records (say 5 in a list of
    // 3), gives an empty string.
    source.CellText = [this](int row, int column) -> QString {
        if (column != 0 || row < 0 || row >= m_valueRows.positions.size() || !m_valueRows.list)
            return QString();
        const qint32 position = m_valueRows.positions.at(row);
        return position < m_valueRows.list->Records.size() ? m_valueRows.list->Records.at(position)->Value
                                                            : QString();
    };
    // The tag is the record's UniqueID, which deletion reads back through selectedTags.
    source.RowTag = [this](int row) -> QVariant {
        if (row < 0 || row >= m_valueRows.positions.size() || !m_valueRows.list)
            return QVariant();
        const qint32 position = m_valueRows.positions.at(row);
        return position < m_valueRows.list->Records.size() ? QVariant(m_valueRows.list->Records.at(position)->UniqueID)
                                                            : QVariant();
    };
    // Ranks come from the sort order only for column 0 and only while a list is set; any other
    // column returns false.
    source.SortRanks = [this](int column, std::vector<qint32> &ranks) {
        const ValueTableRows &rows = m_valueRows;
        return column == 0 && rows.list
               && rows.order.ranks(currentSnapshot(rows), RecordSortOrder::Column::fixedField(0), rows.positions,
                                   rows.list->Records.size(), ranks);
    };
    source.RanksFollowText = [this](int column) {
        return column == 0
               && m_valueRows.order.followsText(currentSnapshot(m_valueRows), RecordSortOrder::Column::fixedField(0));
    };
    // Ranks the table worked out itself are handed back to the sort order with the current
    // positions, for later use.
    source.RanksFound = [this](int column, const std::vector<qint32> &ranks) {
        if (column == 0) {
            m_valueRows.order.offer(currentSnapshot(m_valueRows), m_valueRows.list.get(),
                                    RecordSortOrder::Column::fixedField(0), m_valueRows.positions, ranks);
        }
    };
    table->setRowSource(std::move(source));
    table->setSourceRowPicture(PictureAssets::Pair(QStringLiteral("picIconSmallVariable")));
    arwVariableListLoading()->setVisible(true);

    // Built only when dropped above, so the loader and the sort order share one snapshot.
    if (!m_valueRows.snapshot) {
        m_valueRows.snapshot = RecordSearchSnapshot::ofVariableList(*xCurrentVariableListRef);
        m_valueRows.snapshotOf = xCurrentVariableListRef.get();
    }
    BlueSearchBar *bar = barVariableListRecordSearch();
    auto filter = makeWorker<ThreadLoadVariableListRecords>(xCurrentVariableListRef, m_valueRows.snapshot,
                                                            bar->txtSearch()->text(), bar->CurrentSearchProvider);
    // The values are the one column.
    m_valueRows.order.request(*filter, *m_valueRows.snapshot, xCurrentVariableListRef.get(),
                              table->SortedColumn() == 0 ? std::optional(RecordSortOrder::Column::fixedField(0))
                                                         : std::nullopt);
    xThreadLoadVariableListRecords.start(std::move(filter));
}

void wndMessage::tmrLoadVariableListRecords_Action(Timer *)
{
    SidebarListbox *table = lstVariableList_Records();
    // Each batch is passed to the sort order first, then its positions are appended and the table
    // and count are told; ended is true once the loader has finished.
    const bool ended = ListPaneSteps::tickLoader(
        xThreadLoadVariableListRecords, arwVariableListLoading(),
        bool(xCurrentVariableListRef), [this, table](const QList<qint32> &batch) {
            m_valueRows.order.take(*xThreadLoadVariableListRecords.filter());
            m_valueRows.positions.append(batch);
            table->rowSourceAppended();
            UpdateVariableCount();
        });
    // Column widths are fitted once loading ends, using the first-load flag and the row count
    // reached.
    if (ended) {
        ListPaneSteps::fitAfterLoad(table, VariableListFirstLoad, m_valueRows.widthsCover,
                                    currentSnapshot(m_valueRows), m_valueRows.positions.size());
    }
}

void wndMessage::UpdateVariableCount()
{
    cvsVariableStatusBar()->setCaption(ListPaneSteps::statusText(lstVariableList_Records(), xCurrentVariableListRef.get()));
}

// A new search keeps the snapshot of the same list.
void wndMessage::barVariableListRecordSearch_SearchBegin(BlueSearchBar *, const QString &)
{
    reloadVariableRecords(false);
}

void wndMessage::lstVariableList_Records_Change(SidebarListbox *control)
{
    ListPaneSteps::followSelection(control, btnVariableListRecord_Edit(), btnVariableListRecord_Delete());
    UpdateVariableCount();
}

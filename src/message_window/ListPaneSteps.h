// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message_window/MessageListTables.h"
#include "message_window/records/RecordTableTexts.h"
#include "model/RecordFilterPane.h"
#include "model/RecordIds.h"
#include "platform/gui/Timer.h"
#include "platform/system/PlainAlert.h"
#include "ui/layout/ProgressWheel.h"
#include "ui/bars/UtilityButtonBar.h"
#include "ui/dialogs/ListEditStrip.h"
#include "ui/services/PictureAssets.h"
#include "ui/sidebar/SidebarListbox.h"

#include <QChar>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// The steps the Address Lists and Variable Lists pages take alike, on
// either kind of list: their sidebars, keys and loaders differ only in the
// controls and the lists they are given.
namespace ListPaneSteps {

// A sidebar's keys: edit or delete the selected list, whatever is
// selected; other keys go on to the list's type-ahead.
inline bool sidebarKey(const QString &key, const std::function<void()> &edit, const std::function<void()> &remove)
{
    if (ListEditStrip::isEditKey(key))
        edit();
    else if (ListEditStrip::isRemoveKey(key))
        remove();
    else
        return false;
    return true;
}

// A record table's keys: edit one selected row, delete the selected rows;
// both keys are taken even when there is nothing to do.
inline bool tableKey(const QString &key, SidebarListbox *table, const std::function<void()> &edit,
                     const std::function<void()> &remove)
{
    if (ListEditStrip::isEditKey(key)) {
        if (table->SelCount() == 1)
            edit();
    } else if (ListEditStrip::isRemoveKey(key)) {
        if (table->SelCount() >= 1)
            remove();
    } else {
        return false;
    }
    return true;
}

// The list the sidebar's one selected row names; none when no row, or
// several, are selected, or the row's tag names no list.
template<typename List>
std::shared_ptr<List> shownList(SidebarListbox *sidebar, const QList<std::shared_ptr<List>> &lists)
{
    if (sidebar->SelCount() != 1)
        return nullptr;
    const qint32 position = RecordIds::positionOf(lists, sidebar->RowTag(sidebar->ListIndex()).toInt());
    return position < 0 ? nullptr : lists.at(position);
}

// A new list "untitled list" with the next identifier, at the end of the
// lists and of the sidebar, its row selected (which shows it).
template<typename List>
std::shared_ptr<List> appendUntitledList(QList<std::shared_ptr<List>> &lists, SidebarListbox *sidebar,
                                         const QString &picture)
{
    auto list = std::make_shared<List>();
    list->Name = QStringLiteral("untitled list");
    list->UniqueID = RecordIds::next(lists);
    lists.append(list);
    sidebar->AddRowSmartTVX(list->Name, false, list->UniqueID, PictureAssets::Pair(picture), 0);
    sidebar->ListIndex(sidebar->LastIndex());
    return list;
}

// Removes the sidebar's selected rows from the last to the first, then
// hands each row's list identifier to removeList, which answers whether it
// removed a list; answers whether any went. The sidebar reports the loss
// of its selected row as a change, which drops the shown list.
inline bool removeSelectedRows(SidebarListbox *sidebar, const std::function<bool(qint32 uid)> &removeList)
{
    bool removed = false;
    for (int row = sidebar->ListCount() - 1; row >= 0; --row) {
        if (!sidebar->Selected(row))
            continue;
        const qint32 uid = sidebar->RowTag(row).toInt();
        sidebar->RemoveRow(row);
        removed = removeList(uid) || removed;
    }
    return removed;
}

// Removes the list's selected rows, from the last to the first, without a
// question: the attachments and the extra headers go this way.
inline void removeSelectedRows(SidebarListbox *list)
{
    for (int row = list->ListCount() - 1; row >= 0; --row) {
        if (list->Selected(row))
            list->RemoveRow(row);
    }
}

// The status strip's text of a table of the list's records.
template<typename List>
QString statusText(SidebarListbox *table, const List *list)
{
    const int selected = table->SelCount();
    qint32 index = -1;
    if (selected == 1 && list)
        index = list->ReturnRecordPosFromUID(table->RowTag(table->ListIndex()).toInt());
    return RecordTableTexts::statusText(table->ListCount(), selected, index);
}

// A table's Edit button takes one selected row, its Delete button any.
inline void followSelection(SidebarListbox *table, UtilityButtonBar *edit, UtilityButtonBar *remove)
{
    const int selected = table->SelCount();
    remove->setEnabled(selected >= 1);
    edit->setEnabled(selected == 1);
}

// How a table's timer follows its loader: each wake-up of the loader's
// filter starts it for one tick, at once. It never repeats, so it runs only
// between a wake-up and the tick that serves it; nothing polls the filter.
inline void tickOnWake(RecordFilterPane &loader, Timer *timer)
{
    timer->setPeriod(0);
    loader.setWake(timer, [timer] { timer->setMode(Timer::ModeSingle); });
}

// One tick of a table's timer: the loader's batch handed to take, the
// filter's alerts shown once it has ended, the loading wheel hidden when
// there is nothing (more) to load. Answers true on the tick that ends a load.
inline bool tickLoader(RecordFilterPane &loader, fw::ProgressWheel *wheel, bool listShown,
                       const RecordFilterPane::TakePositions &take)
{
    if (loader.hasFilter() && !listShown)
        loader.stop();
    if (!loader.hasFilter()) {
        wheel->setVisible(false);
        return false;
    }
    if (loader.tick(take, &PlainAlert::showEach) != RecordFilterPane::Tick::Finished)
        return false;
    wheel->setVisible(false);
    return true;
}

// The column widths after a load has ended: fitted on the pane's first
// load (another list shown), else widened where a value needs more room,
// except in the columns the user sized. A load that shows only
// records of a snapshot whose every record was measured since the last fit
// (a search in an unchanged list) cannot need more room, and measures
// nothing.
inline void fitAfterLoad(SidebarListbox *table, bool &firstLoad, TableWidthsCover &cover,
                         const RecordSearchSnapshot *snapshot, qsizetype shown)
{
    // A fit since keeps the room when it was made to those very rows.
    const quint64 fit = table->columnFitGeneration();
    const bool covered = snapshot && cover.snapshot == snapshot->serial() && (fit == cover.fit || fit == cover.rows);
    if (firstLoad) {
        firstLoad = false;
        table->AdjustColumnWidths();
    } else if (!covered) {
        // A status the flagging set, an edit or an import may need more
        // room than the column has; a width the user set stays all the same.
        table->growColumnWidths();
    }
    if (snapshot && shown == snapshot->recordCount())
        cover = {snapshot->serial(), table->rowsGeneration(), table->columnFitGeneration()};
}

} // namespace ListPaneSteps

// SPDX-License-Identifier: GPL-3.0-or-later
// The Variable Lists page: which variable list is shown, the commands on
// whole lists and on the shown list's values. Renaming a list and editing a
// value through their editors are in wndMessageListDialogs.cpp.
#include "message_window/wndMessage.h"

#include "message_window/ListPaneSteps.h"
#include "message_window/records/RecordTools.h"

// List commands and value commands need exactly one list selected. The loader stops before
// xCurrentVariableListRef changes, so it fills no rows of the old list, and the first-load flag
// makes the widths fit again after the new list loads.
void wndMessage::lstVariableLists_Change(SidebarListbox *control)
{
    const bool one = control->SelCount() == 1;
    for (UtilityButtonBar *button : {btnVariableListsEdit(), btnVariableListsDelete(), btnVariableListRecord_Create(),
                                     btnVariableListRecord_Import(), btnVariableListRecord_Export()})
        button->setEnabled(one);
    stopVariableLoader();
    xCurrentVariableListRef = ListPaneSteps::shownList(control, VariableLists);
    VariableListFirstLoad = true;
    VariableList_ReloadRecords();
}

// Keys pass to the shared sidebar handling, with editing and deleting of whole lists as its two
// actions.
bool wndMessage::lstVariableLists_KeyDown(SidebarListbox *, const QString &key)
{
    return ListPaneSteps::sidebarKey(key, [this] { VariableLists_Edit(); }, [this] { VariableLists_DeleteSelected(); });
}

void wndMessage::lstVariableLists_DoubleClick(SidebarListbox *)
{
    VariableLists_Edit();
}

bool wndMessage::lstVariableList_Records_KeyDown(SidebarListbox *control, const QString &key)
{
    return ListPaneSteps::tableKey(key, control, [this] { VariableList_RecordEdit(); },
                                   [this] { VariableList_RecordDelete(); });
}

// A double click edits only when a single value is selected.
void wndMessage::lstVariableList_Records_DoubleClick(SidebarListbox *control)
{
    if (control->SelCount() == 1)
        VariableList_RecordEdit();
}

void wndMessage::btnVariableListsCreate_Action(UtilityButtonBar *, qint32, qint32)
{
    VariableLists_Create();
}

void wndMessage::btnVariableListsEdit_Action(UtilityButtonBar *, qint32, qint32)
{
    VariableLists_Edit();
}

void wndMessage::btnVariableListsDelete_Action(UtilityButtonBar *, qint32, qint32)
{
    VariableLists_DeleteSelected();
}

void wndMessage::btnVariableListRecord_Create_Action(UtilityButtonBar *, qint32, qint32)
{
    VariableList_RecordCreate();
}

void wndMessage::btnVariableListRecord_Edit_Action(UtilityButtonBar *, qint32, qint32)
{
    VariableList_RecordEdit();
}

void wndMessage::btnVariableListRecord_Delete_Action(UtilityButtonBar *, qint32, qint32)
{
    VariableList_RecordDelete();
}

// Import and export open their child windows only while a list is shown.
void wndMessage::btnVariableListRecord_Import_Action(UtilityButtonBar *, qint32, qint32)
{
    if (xCurrentVariableListRef)
        openChildWindow(MessageChildWindowKind::Import, false);
}

void wndMessage::btnVariableListRecord_Export_Action(UtilityButtonBar *, qint32, qint32)
{
    if (xCurrentVariableListRef)
        openChildWindow(MessageChildWindowKind::Export, false);
}

// The new untitled list goes straight into the editor and marks the contents changed.
void wndMessage::VariableLists_Create()
{
    ListPaneSteps::appendUntitledList(VariableLists, lstVariableLists(), QStringLiteral("picIconSmallVariableList"));
    VariableLists_Edit();
    ContentsChanged = true;
}

// Nothing is deleted while wMsg is set. The callback answers false for a UID no list has, and the
// contents count as changed only if some row was removed.
void wndMessage::VariableLists_DeleteSelected()
{
    if (wMsg)
        return;
    if (!askToDelete(QStringLiteral("Are you sure you want to delete the selected variable list(s)?")))
        return;
    const bool removed = ListPaneSteps::removeSelectedRows(lstVariableLists(), [this](qint32 uid) {
        const qint32 position = ReturnVariableListPosFromUID(uid);
        if (position >= 0)
            VariableLists.removeAt(position);
        return position >= 0;
    });
    if (removed)
        ContentsChanged = true;
}

// wasLoading is read before the loader stops. When records go, the list reloads in full; when none
// do but loading was cut off, it reloads with the snapshot kept, so the table is not left with
// part of its rows.
void wndMessage::VariableList_RecordDelete()
{
    if (wMsg || !xCurrentVariableListRef || lstVariableList_Records()->SelCount() == 0)
        return;
    if (!askToDelete(QStringLiteral("Are you sure you want to delete the selected record(s)?")))
        return;
    const bool wasLoading = xThreadLoadVariableListRecords.hasFilter();
    stopVariableLoader();
    const QList<qint32> ids = selectedTags(lstVariableList_Records());
    if (RecordTools::deleteRecords(*xCurrentVariableListRef, ids) > 0) {
        ContentsChanged = true;
        VariableList_ReloadRecords();
    } else if (wasLoading) {
        reloadVariableRecords(false);
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The record bar of the Address Lists page: its buttons, the table's keys
// and double-click, and deleting the selected records. Creating and editing
// a record through its editor are in wndMessageListDialogs.cpp.
#include "message_window/wndMessage.h"

#include "message_window/ListPaneSteps.h"
#include "message_window/records/RecordTools.h"

bool wndMessage::lstAddressList_Records_KeyDown(SidebarListbox *control, const QString &key)
{
    return ListPaneSteps::tableKey(key, control, [this] { AddressList_RecordEdit(); },
                                   [this] { AddressList_RecordDelete(); });
}

void wndMessage::lstAddressList_Records_DoubleClick(SidebarListbox *control)
{
    if (control->SelCount() == 1)
        AddressList_RecordEdit();
}

void wndMessage::btnAddressListRecord_Create_Action(UtilityButtonBar *, qint32, qint32)
{
    AddressList_RecordCreate();
}

void wndMessage::btnAddressListRecord_Edit_Action(UtilityButtonBar *, qint32, qint32)
{
    AddressList_RecordEdit();
}

void wndMessage::btnAddressListRecord_Delete_Action(UtilityButtonBar *, qint32, qint32)
{
    AddressList_RecordDelete();
}

void wndMessage::AddressList_RecordDelete()
{
    if (wMsg || !xCurrentAddressListRef || lstAddressList_Records()->SelCount() == 0)
        return;
    if (!askToDelete(QStringLiteral("Are you sure you want to delete the selected record(s)?")))
        return;
    // The loader reads the list by position: it stops before any record goes.
    const bool wasLoading = xThreadLoadAddressListRecords.hasFilter();
    stopAddressLoader();
    const QList<qint32> ids = selectedTags(lstAddressList_Records());
    if (RecordTools::deleteRecords(*xCurrentAddressListRef, ids) > 0) {
        ContentsChanged = true;
        AddressList_ReloadRecords();
    } else if (wasLoading) {
        reloadAddressRecords(false);
    }
}

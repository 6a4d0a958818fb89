// SPDX-License-Identifier: GPL-3.0-or-later
// The sidebar of the Address Lists page: which list is shown, and the
// commands on whole lists (create, delete, import into and export from the
// shown list). Editing a list is in wndMessageListDialogs.cpp.
#include "message_window/wndMessage.h"

#include "message_window/ListKeys.h"
#include "ui/services/PictureAssets.h"

void wndMessage::lstAddressLists_Change(SidebarListbox *control)
{
    const bool one = control->SelCount() == 1;
    for (UtilityButtonBar *button : {btnAddressListsEdit(), btnAddressListsDelete(), btnAddressListRecord_Create(),
                                     btnAddressListRecord_Import(), btnAddressListRecord_Export(),
                                     btnAddressListRecord_Menu()})
        button->setEnabled(one);
    // The loader of the list shown so far never delivers into the next.
    stopAddressLoader();
    xCurrentAddressListRef.reset();
    if (one) {
        const qint32 position = ReturnAddressListPosFromUID(control->RowTag(control->ListIndex()).toInt());
        if (position >= 0)
            xCurrentAddressListRef = AddressLists.at(position);
    }
    AddressListFirstLoad = true;
    AddressList_ReloadRecords();
}

bool wndMessage::lstAddressLists_KeyDown(SidebarListbox *, const QString &key)
{
    if (ListKeys::isEditKey(key)) {
        AddressLists_Edit();
        return true;
    }
    if (ListKeys::isDeleteKey(key)) {
        AddressLists_DeleteSelected();
        return true;
    }
    return false;
}

void wndMessage::lstAddressLists_DoubleClick(SidebarListbox *)
{
    AddressLists_Edit();
}

void wndMessage::btnAddressListsCreate_Action(UtilityButtonBar *, qint32, qint32)
{
    AddressLists_Create();
}

void wndMessage::btnAddressListsEdit_Action(UtilityButtonBar *, qint32, qint32)
{
    AddressLists_Edit();
}

void wndMessage::btnAddressListsDelete_Action(UtilityButtonBar *, qint32, qint32)
{
    AddressLists_DeleteSelected();
}

void wndMessage::AddressLists_Create()
{
    auto list = std::make_shared<QMAddressList>();
    list->Name = QStringLiteral("untitled list");
    list->UniqueID = ReturnNewAddressListUID();
    AddressLists.append(list);
    SidebarListbox *sidebar = lstAddressLists();
    sidebar->AddRowSmartTVX(list->Name, false, list->UniqueID,
                            PictureAssets::Pair(QStringLiteral("picIconSmallAddressList")), 0);
    // Selecting the new row shows the new list.
    sidebar->ListIndex(sidebar->LastIndex());
    AddressLists_Edit();
    ContentsChanged = true;
}

void wndMessage::AddressLists_DeleteSelected()
{
    if (wMsg)
        return;
    if (!askToDelete(QStringLiteral("Are you sure you want to delete the selected address list(s)?")))
        return;
    SidebarListbox *sidebar = lstAddressLists();
    bool removed = false;
    for (int row = sidebar->ListCount() - 1; row >= 0; --row) {
        if (!sidebar->Selected(row))
            continue;
        const qint32 uid = sidebar->RowTag(row).toInt();
        // The sidebar reports the loss of its selected row as a change,
        // which drops the shown list and empties the table.
        sidebar->RemoveRow(row);
        const qint32 position = ReturnAddressListPosFromUID(uid);
        if (position < 0)
            continue;
        if (uid == CurrentRecipientListID)
            SetCurrentRecipientList(-1);
        if (uid == CurrentSenderListID)
            SetCurrentSenderList(-1);
        AddressLists.removeAt(position);
        removed = true;
    }
    if (removed)
        ContentsChanged = true;
}

void wndMessage::btnAddressListRecord_Import_Action(UtilityButtonBar *, qint32, qint32)
{
    if (xCurrentAddressListRef)
        openChildWindow(MessageChildWindowKind::Import, true);
}

void wndMessage::btnAddressListRecord_Export_Action(UtilityButtonBar *, qint32, qint32)
{
    if (xCurrentAddressListRef)
        openChildWindow(MessageChildWindowKind::Export, true);
}

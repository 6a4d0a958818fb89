// SPDX-License-Identifier: GPL-3.0-or-later
// The sidebar of the Address Lists page: which list is shown, and the
// commands on whole lists (create, delete, import into and export from the
// shown list). Editing a list is in wndMessageListDialogs.cpp.
#include "message_window/wndMessage.h"

#include "message_window/ListPaneSteps.h"

void wndMessage::lstAddressLists_Change(SidebarListbox *control)
{
    const bool one = control->SelCount() == 1;
    for (UtilityButtonBar *button : {btnAddressListsEdit(), btnAddressListsDelete(), btnAddressListRecord_Create(),
                                     btnAddressListRecord_Import(), btnAddressListRecord_Export(),
                                     btnAddressListRecord_Menu()})
        button->setEnabled(one);
    // The loader of the list shown so far never delivers into the next.
    stopAddressLoader();
    xCurrentAddressListRef = ListPaneSteps::shownList(control, AddressLists);
    AddressListFirstLoad = true;
    AddressList_ReloadRecords();
}

bool wndMessage::lstAddressLists_KeyDown(SidebarListbox *, const QString &key)
{
    return ListPaneSteps::sidebarKey(key, [this] { AddressLists_Edit(); }, [this] { AddressLists_DeleteSelected(); });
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
    // Its row selected, the new list is the one shown, and edited.
    ListPaneSteps::appendUntitledList(AddressLists, lstAddressLists(), QStringLiteral("picIconSmallAddressList"));
    AddressLists_Edit();
    ContentsChanged = true;
}

void wndMessage::AddressLists_DeleteSelected()
{
    if (wMsg)
        return;
    if (!askToDelete(QStringLiteral("Are you sure you want to delete the selected address list(s)?")))
        return;
    const bool removed = ListPaneSteps::removeSelectedRows(lstAddressLists(), [this](qint32 uid) {
        const qint32 position = ReturnAddressListPosFromUID(uid);
        if (position < 0)
            return false;
        if (uid == CurrentRecipientListID)
            SetCurrentRecipientList(-1);
        if (uid == CurrentSenderListID)
            SetCurrentSenderList(-1);
        AddressLists.removeAt(position);
        return true;
    });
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

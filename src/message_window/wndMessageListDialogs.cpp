// SPDX-License-Identifier: GPL-3.0-or-later
// The list and record editors of the two list pages.
#include "message_window/wndMessage.h"

#include "platform/gui/Beep.h"

void wndMessage::AddressLists_Edit()
{
    if (xCurrentAddressListRef)
        fw::beep();
}

void wndMessage::AddressList_RecordCreate()
{
    if (xCurrentAddressListRef)
        fw::beep();
}

void wndMessage::AddressList_RecordEdit()
{
    if (xCurrentAddressListRef)
        fw::beep();
}

void wndMessage::VariableLists_Edit()
{
    if (xCurrentVariableListRef)
        fw::beep();
}

void wndMessage::VariableList_RecordCreate()
{
    if (xCurrentVariableListRef)
        fw::beep();
}

void wndMessage::VariableList_RecordEdit()
{
    if (xCurrentVariableListRef)
        fw::beep();
}

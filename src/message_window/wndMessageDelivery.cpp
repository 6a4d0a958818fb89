// SPDX-License-Identifier: GPL-3.0-or-later
// Starting a delivery: the checks of the mailing, the choice of its
// recipients and the delivery sheet over the window.
#include "message_window/wndMessage.h"

#include "message_window/document/DeliveryValidation.h"
#include "platform/gui/Beep.h"
#include "platform/system/SwappableHook.h"
#include "ui/window_services/CoreBasicUIMessageBox.h"

namespace {

SwappableHook<wndMessage::DeliverySheetOpener> &deliverySheetOpener()
{
    static SwappableHook<wndMessage::DeliverySheetOpener> opener;
    return opener;
}

} // namespace

wndMessage::DeliverySheetOpener wndMessage::setDeliverySheetOpener(DeliverySheetOpener opener)
{
    return deliverySheetOpener().exchange(std::move(opener));
}

void wndMessage::BeginDelivery()
{
    // Words of an earlier delivery that the window does not hold would let
    // this one mail people twice: the user chooses first. The journal is
    // read afresh each time, as another copy of the program may have
    // delivered the document since.
    if (!offerDeliveryJournal(true))
        return;
    const DeliveryPlan plan = DeliveryValidation::checkDelivery(deliverySnapshot());
    if (!plan.ok()) {
        CoreBasicUI::MsgBoxTVX(plan.failure->text(), false, true, false, nullptr);
        return;
    }
    const DeliverySheetOpener opener = deliverySheetOpener().get();
    if (!opener) {
        fw::beep();
        return;
    }
    if (!opener(this, plan.senderList, plan.recipientList))
        return;
    // The run's words are in the window and in the document's journal
    // (the sheet told the window its runs), whichever list the table shows.
    ContentsChanged = true;
    // The table shows the new status words when it shows the recipients;
    // another list is read afresh when it is next shown.
    if (xCurrentAddressListRef && xCurrentAddressListRef->UniqueID == plan.recipientList->UniqueID)
        AddressList_ReloadRecords();
}

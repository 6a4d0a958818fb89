// SPDX-License-Identifier: GPL-3.0-or-later
// Starting a delivery: the checks of the mailing, the choice of its
// recipients, the delivery sheet over the window, and what the window reads
// of its controls for the checks and the merge engines.
#include "message_window/wndMessage.h"

#include "core/SwappableHook.h"
#include "message_window/document/DeliveryValidation.h"
#include "platform/gui/Beep.h"
#include "ui/services/CoreBasicUIMessageBox.h"

namespace {

SwappableHook<wndMessage::DeliverySheetOpener> &deliverySheetOpener()
{
    static SwappableHook<wndMessage::DeliverySheetOpener> opener;
    return opener;
}

// Cell 0 and cell 1 of every row of the custom header list.
QList<QPair<QString, QString>> headerRows(SidebarListbox *list)
{
    QList<QPair<QString, QString>> rows;
    for (int row = 0; row < list->ListCount(); ++row)
        rows.append({list->Cell(row, 0), list->Cell(row, 1)});
    return rows;
}

QList<SmartFolderItemRef> attachmentReferences(SidebarListbox *list)
{
    QList<SmartFolderItemRef> references;
    for (int row = 0; row < list->ListCount(); ++row)
        references.append(list->RowTag(row).value<SmartFolderItemRef>());
    return references;
}

QString selectedTag(const PopupMenuTVX *popup)
{
    const qint32 row = popup->ListIndex();
    return row < 0 ? QString() : popup->RowTag(row).toString();
}

} // namespace

wndMessage::DeliverySheetOpener wndMessage::setDeliverySheetOpener(DeliverySheetOpener opener)
{
    return deliverySheetOpener().exchange(std::move(opener));
}

void wndMessage::BeginDelivery()
{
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
    // The table shows the new status words when it shows the recipients;
    // another list is read afresh when it is next shown.
    if (xCurrentAddressListRef && xCurrentAddressListRef->UniqueID == plan.recipientList->UniqueID) {
        AddressList_ReloadRecords();
        ContentsChanged = true;
    }
}

void wndMessage::deliveryStarted(const FWDate &when)
{
    DateLastDelivered = when;
    lblLastDelivery()->setText(MessageDocumentTexts::lastDeliveryText(DateLastDelivered));
    ContentsChanged = true;
}

DeliverySnapshot wndMessage::deliverySnapshot() const
{
    DeliverySnapshot snapshot;
    snapshot.IncludePlainText = chkIncludePlainText()->Value();
    snapshot.IncludeStyledText = chkIncludeStyledText()->Value();
    snapshot.StyledModeVisual = radStyledMode(0)->Value();
    snapshot.MessagePlainText = txtMessagePlainText()->Text();
    snapshot.MessageVisualText = txtMessageVisualHTML()->Text();
    snapshot.MessageCodedHTML = txtMessageCodedHTML()->Text();
    snapshot.BCC = txtBCC()->text();
    snapshot.CC = txtCC()->text();
    snapshot.ReplyTo = txtReplyTo()->text();
    snapshot.ReturnPath = txtReturnPath()->text();
    snapshot.ReturnReceipt = txtReturnReceipt()->text();
    snapshot.AdditionalHeaders = headerRows(lstAdditionalHeaders());
    snapshot.AddressLists = AddressLists;
    snapshot.CurrentRecipientListID = CurrentRecipientListID;
    snapshot.CurrentSenderListID = CurrentSenderListID;
    snapshot.MailScopeStatusFilterEnabled = chkMailScopeStatusFilter()->Value();
    snapshot.MailScopeStatusFilter = cmbMailScopeStatusFilter()->Text();
    snapshot.MailScopeRangeLimit = chkMailScopeRangeLimit()->Value();
    snapshot.MailScopeRangeStart = txtMailScopeRangeStart()->text();
    snapshot.MailScopeRangeEnd = txtMailScopeRangeEnd()->text();
    snapshot.MailScopeRangeUnlimitedEnd = chkMailScopeRangeUnlimitedEnd()->Value();
    snapshot.Attachments = attachmentReferences(lstMessageAttachments());
    snapshot.SMTPServer = cmbSMTPServer()->Text();
    snapshot.SMTPPort = txtSMTPPort()->text();
    return snapshot;
}

MessageDesign wndMessage::messageDesign() const
{
    MessageDesign design;
    design.Subject = txtSubject()->text();
    design.MessagePlainText = txtMessagePlainText()->Text();
    design.MessageCodedHTML = txtMessageCodedHTML()->Text();
    design.MessageStyledText = txtMessageVisualHTML()->document();
    design.MessageBackColor = txtMessageVisualHTML()->BackColor();
    design.IncludePlainText = chkIncludePlainText()->Value();
    design.IncludeStyledText = chkIncludeStyledText()->Value();
    design.StyledModeVisualHTML = radStyledMode(0)->Value();
    design.RandomSender = chkRandomSender()->Value();
    design.SupportUTF8 = chkSupportUTF8()->Value();
    for (const SmartFolderItemRef &reference : attachmentReferences(lstMessageAttachments()))
        design.AttachmentFiles.append(reference ? reference->GetFile() : FolderItem());
    for (qint32 button = 0; button < 3; ++button) {
        if (radAttachmentMode(button)->Value())
            design.AttachmentModeButton = button;
    }
    design.AddressCC = txtCC()->text();
    design.AddressReplyTo = txtReplyTo()->text();
    design.AddressBCC = txtBCC()->text();
    design.AddressReturnReceiptTo = txtReturnReceipt()->text();
    design.AddressReturnPath = txtReturnPath()->text();
    design.PriorityTag = selectedTag(popPriority());
    design.TypeTag = selectedTag(popType());
    design.AdditionalHeaders = headerRows(lstAdditionalHeaders());
    design.VariableLists = VariableLists;
    return design;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The document as the window's controls hold it: what Save writes and what
// a delivery is checked and built from. The other way, filling the controls
// from a document, is wndMessage.cpp's.
#include "message_window/wndMessage.h"

#include "platform/filesystem/FilePaths.h"
#include "ui/services/PictureAssets.h"
#include "ui/window_services/CoreBasicUIMessageBox.h"

namespace {

// Returns the chosen row's tag as text. With no row selected, ListIndex is below zero, so RowTag
// is never read and an empty string comes back; Priority and MessageType are then empty.
QString selectedTag(const PopupMenuTVX *popup)
{
    const qint32 row = popup->ListIndex();
    return row < 0 ? QString() : popup->RowTag(row).toString();
}

// Uses the same guard as selectedTag, but converts the tag to an integer. -1 stands both for "no
// row selected" and for "tag not convertible". For example, a row tagged "2" gives 2 and a row
// tagged "abc" gives -1.
qint32 selectedEncryption(const PopupMenuTVX *popup)
{
    const qint32 row = popup->ListIndex();
    bool ok = false;
    // With a negative row, toInt is never called and ok stays false, which is what makes the next
    // line return -1 in that case too.
    const qint32 code = row < 0 ? -1 : popup->RowTag(row).toInt(&ok);
    return ok ? code : -1;
}

// Builds one server block from five controls. The SMTP and POP3 blocks both come through here, so
// their fields map alike. Port is kept as the field's text, not parsed into a number.
MessageServerSettings serverSettings(const ComboBoxUndo *server, const TextFieldUndo *port,
                                     const PopupMenuTVX *encryption, const TextFieldUndo *username,
                                     const TextFieldUndo *password)
{
    MessageServerSettings settings;
    settings.Server = server->Text();
    settings.Port = port->text();
    settings.Encryption = selectedEncryption(encryption);
    settings.Username = username->text();
    settings.Password = password->text();
    return settings;
}

} // namespace

// Reads every control's state afresh on each call, since nothing is cached. Both messageDesign and
// deliverySnapshot go through here, so what Save writes and what a delivery is built from start
// from the same reading.
MessageDocument wndMessage::messageDocument() const
{
    MessageDocument document;
    document.IncludePlainText = chkIncludePlainText()->Value();
    document.IncludeStyledText = chkIncludeStyledText()->Value();
    document.StyledModeVisual = radStyledMode(0)->Value();
    document.RandomSender = chkRandomSender()->Value();
    document.Subject = txtSubject()->text();
    document.Priority = selectedTag(popPriority());
    document.MessageType = selectedTag(popType());
    // Stays -1 when none of the three radio buttons is on. Otherwise the first button found on
    // wins, so the mode is 0, 1 or 2.
    document.AttachmentMode = -1;
    for (qint32 button = 0; button <= 2; ++button) {
        if (radAttachmentMode(button)->Value()) {
            document.AttachmentMode = button;
            break;
        }
    }
    document.CC = txtCC()->text();
    document.BCC = txtBCC()->text();
    document.ReturnPath = txtReturnPath()->text();
    document.ReplyTo = txtReplyTo()->text();
    document.ReturnReceipt = txtReturnReceipt()->text();

    document.MessageCodedHTML = txtMessageCodedHTML()->Text();
    document.MessagePlainText = txtMessagePlainText()->Text();
    document.MessageVisualHTMLBackgroundColor = txtMessageVisualHTML()->BackColor();
    // The styled editor's content is converted from its text document, while its background colour
    // is stored separately.
    document.MessageVisualHTML = StyledBody::fromTextDocument(*txtMessageVisualHTML()->document());

    SidebarListbox *attachments = lstMessageAttachments();
    // Keeps only rows whose tag converts to a SmartFolderItemRef that tests true. Rows with an
    // empty or foreign tag are skipped without notice.
    for (int row = 0; row < attachments->ListCount(); ++row) {
        if (const auto reference = attachments->RowTag(row).value<SmartFolderItemRef>())
            document.Attachments.append(reference);
    }
    SidebarListbox *headers = lstAdditionalHeaders();
    // Unlike attachments, every header row is taken, key from column 0 and value from column 1,
    // including rows whose cells are empty.
    for (int row = 0; row < headers->ListCount(); ++row)
        document.AdditionalHeaders.append({headers->Cell(row, 0), headers->Cell(row, 1)});

    document.SMTP =
        serverSettings(cmbSMTPServer(), txtSMTPPort(), popSMTPEncryption(), txtSMTPUsername(), txtSMTPPassword());
    document.POP3 =
        serverSettings(cmbPOP3Server(), txtPOP3Port(), popPOP3Encryption(), txtPOP3Username(), txtPOP3Password());
    document.MailScopeStatusFilterEnabled = chkMailScopeStatusFilter()->Value();
    document.MailScopeStatusFilter = cmbMailScopeStatusFilter()->Text();
    document.MailScopeRangeLimit = chkMailScopeRangeLimit()->Value();
    document.MailScopeRangeStart = txtMailScopeRangeStart()->text();
    document.MailScopeRangeEnd = txtMailScopeRangeEnd()->text();
    document.MailScopeRangeUnlimitedEnd = chkMailScopeRangeUnlimitedEnd()->Value();
    document.MailingScopeLimitMsgsPerSMTPConnection = chkMailingScopeLimitMsgsPerSMTPConnection()->Value();
    document.MailingScopeMsgsPerSMTPConnection = txtMailingScopeMsgsPerSMTPConnection()->text();
    document.SupportUTF8 = chkSupportUTF8()->Value();
    document.PauseBeforeNextConnectionEnabled = chkMailingPauseBeforeNextConnection()->Value();
    document.PauseBeforeNextConnectionDuration = txtMailingPauseBeforeNextConnection()->text();
    // Comes from the window's member, not a control. setDateLastDelivered keeps that member and
    // its label in step.
    document.DateLastDelivered = DateLastDelivered;

    // The lists in the order the sidebars show them, which is the order the
    // file keeps and numbers them in.
    SidebarListbox *addressRows = lstAddressLists();
    for (int row = 0; row < addressRows->ListCount(); ++row) {
        // The row tag is a UID that is mapped to a position in AddressLists. A UID with no match
        // gives a negative position, and that list is left out of the document.
        const qint32 position = ReturnAddressListPosFromUID(addressRows->RowTag(row).toInt());
        if (position >= 0)
            document.AddressLists.append(AddressLists.at(position));
    }
    SidebarListbox *variableRows = lstVariableLists();
    for (int row = 0; row < variableRows->ListCount(); ++row) {
        // Does the same UID-to-position lookup for variable lists; an unmatched UID drops the row.
        const qint32 position = ReturnVariableListPosFromUID(variableRows->RowTag(row).toInt());
        if (position >= 0)
            document.VariableLists.append(VariableLists.at(position));
    }
    document.CurrentRecipientListID = CurrentRecipientListID;
    document.CurrentSenderListID = CurrentSenderListID;
    return document;
}

// Builds a fresh document and also hands over the styled editor's live text document, not only the
// StyledBody copy the document already holds.
MessageDesign wndMessage::messageDesign() const
{
    return messageDocument().messageDesign(txtMessageVisualHTML()->document());
}

DeliverySnapshot wndMessage::deliverySnapshot() const
{
    // A delivery starts from the same reading of the controls that Save uses.
    return DeliverySnapshot::fromDocument(messageDocument());
}

// Stores the date, then derives the label text from the stored member, so the label always shows
// what the document will carry.
void wndMessage::setDateLastDelivered(const FWDate &date)
{
    DateLastDelivered = date;
    lblLastDelivery()->setText(MessageDocumentTexts::lastDeliveryText(DateLastDelivered));
    // Marks unsaved changes, because the date is part of what messageDocument returns for Save.
    ContentsChanged = true;
}

// Appends one row per reference and clears nothing, so refilling the list needs it emptied first.
void wndMessage::fillAttachmentRows(const QList<SmartFolderItemRef> &attachments)
{
    SidebarListbox *list = lstMessageAttachments();
    // The generic file picture supplies the fallbacks handed to GetFileIcon: Pic for the 16 size
    // and Pic2x for the 32 size.
    const PictureTVXPtr fallback = PictureAssets::Pair(QStringLiteral("picIconSmallFile"));
    for (const SmartFolderItemRef &reference : attachments) {
        const FolderItem file = reference->GetFile();
        const auto picture = std::make_shared<PictureTVX>(reference->GetFileIcon(16, fallback->Pic),
                                                          reference->GetFileIcon(32, fallback->Pic2x));
        // The reference itself becomes the row tag, which is what messageDocument reads back.
        // Column 1 is then filled on LastIndex, the row just added.
        list->AddRowSmartTVX(reference->GetFileDisplayName(), false, QVariant::fromValue(reference), picture, 0);
        list->Cell(list->LastIndex(), 1, FolderItemExtension::UnixPathTVX(file, true));
    }
    // Widths are adjusted only when rows were added, so an empty list leaves the layout as it was.
    if (!attachments.isEmpty())
        list->AdjustColumnWidths();
}

// A zero or negative count shows nothing. Otherwise one box is shown, with its text built from the
// count.
void wndMessage::tellOfBrokenAttachments(qsizetype count)
{
    if (count <= 0)
        return;
    // A sheet that does not block: the window is usable once it is read.
    CoreBasicUI::MsgBoxTVX(brokenAttachmentsText(count), false, false, true, this);
}

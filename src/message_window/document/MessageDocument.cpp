// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_window/document/MessageDocument.h"

#include "core/ExtensionDate.h"

#include <memory>

MessageDocument MessageDocument::newDocument()
{
    // Every field not set below keeps the default from its declaration.
    MessageDocument document;
    auto recipients = std::make_shared<QMAddressList>();
    recipients->Name = QStringLiteral("My Recipients");
    recipients->UniqueID = 1;
    auto senders = std::make_shared<QMAddressList>();
    senders->Name = QStringLiteral("My Senders");
    senders->UniqueID = 2;
    // The recipient list comes first in sidebar order. The address lists use ids 1 and 2, and the
    // variable list uses its own id 1.
    document.AddressLists = {recipients, senders};
    document.CurrentRecipientListID = recipients->UniqueID;
    document.CurrentSenderListID = senders->UniqueID;

    auto variables = std::make_shared<QMVariableList>();
    variables->Name = QStringLiteral("My Variable List");
    variables->UniqueID = 1;
    document.VariableLists = {variables};

    // Starting from the template lets the delivery check treat an untouched coded body as empty.
    document.MessageCodedHTML = QString::fromUtf16(MessageDocumentTexts::kCodedHTMLTemplate);
    return document;
}

qint32 MessageDocument::initialViewMode() const
{
    // For example, a plain body "Hi" that is included opens on 2 even when styled text is on. An
    // empty or excluded plain body opens on 0 in visual mode, else 1.
    if (!MessagePlainText.isEmpty() && IncludePlainText)
        return 2;
    return StyledModeVisual ? 0 : 1;
}

MessageDesign MessageDocument::messageDesign(const QTextDocument *styledText) const
{
    MessageDesign design;
    design.Subject = Subject;
    design.MessagePlainText = MessagePlainText;
    design.MessageCodedHTML = MessageCodedHTML;
    // The design keeps only this pointer, so the caller's document must outlive the engine's
    // construction.
    design.MessageStyledText = styledText;
    design.MessageBackColor = MessageVisualHTMLBackgroundColor;
    design.IncludePlainText = IncludePlainText;
    design.IncludeStyledText = IncludeStyledText;
    design.StyledModeVisualHTML = StyledModeVisual;
    design.RandomSender = RandomSender;
    design.SupportUTF8 = SupportUTF8;
    for (const SmartFolderItemRef &attachment : Attachments)
        design.AttachmentFiles.append(attachment ? attachment->GetFile() : FolderItem());
    design.AttachmentModeButton = AttachmentMode;
    design.AddressCC = CC;
    design.AddressReplyTo = ReplyTo;
    design.AddressBCC = BCC;
    design.AddressReturnReceiptTo = ReturnReceipt;
    design.AddressReturnPath = ReturnPath;
    design.PriorityTag = Priority;
    design.TypeTag = MessageType;
    design.AdditionalHeaders = AdditionalHeaders;
    design.VariableLists = VariableLists;
    return design;
}

namespace MessageDocumentTexts {

QString lastDeliveryText(const std::optional<FWDate> &date)
{
    // An empty optional means the mailing was never delivered.
    if (!date)
        return QStringLiteral("Last Delivery: Never");
    return QStringLiteral("Last Delivery: ") + ExtensionDate::NiceDateTVX(*date, true, true);
}

} // namespace MessageDocumentTexts

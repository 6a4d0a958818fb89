// SPDX-License-Identifier: GPL-3.0-or-later
// How a message window builds itself: the menu bar and its own description,
// the seven creation steps that make its members from their layout
// descriptions and bind their events, and the menu commands it answers.
#include "message_window/wndMessage.h"

#include "message_window/ListPaneSteps.h"
#include "message_window/layout/MessageWindowLayout.h"
#include "ui/layout/LayoutBuilder.h"
#include "ui/layout/LayoutClasses.h"
#include "ui/layout/LayoutEvents.h"

namespace {

// The design size of the window's content.
constexpr QSize kDesignSize(656, 643);

} // namespace

// Builds the window in a fixed order: the window's description, then its members and their events,
// then its menu commands, then the table timers, and only last the entry in the window list. If
// CreateControls throws a LayoutDescriptionError, the constructor stops there, so the window is
// never added to the registry.
wndMessage::wndMessage(QWidget *parent)
    : WindowTVX(parent, fw::FrameType::Document, true), MessageWindowControls(controlRegistry())
{
    setObjectName(QStringLiteral("wndMessage"));
    IncludeInWindowMenu = true;
    // Applies the "Window" table of the layout classes to the window itself, using the message
    // window's own description. This runs before any member is made.
    Layout();
    // Makes every member from its layout row and binds each named event to an entry of
    // eventHandlers. It throws when a row names an event that has no entry, which ends the
    // construction here.
    CreateControls();
    // Fills m_menuHandlers. Until this runs, handleMenuItem finds no name and answers false for
    // every menu command.
    AddMenuHandlers();
    // A filter with a batch waiting, or at its end, has its table's timer
    // tick once; nothing else starts the timers.
    ListPaneSteps::tickOnWake(xThreadLoadAddressListRecords, tmrLoadAddressListRecords());
    // Does the same for the variable lists' filter and its timer. Both calls come after
    // CreateControls, which makes the members, timers included, from the layout.
    ListPaneSteps::tickOnWake(xThreadLoadVariableListRecords, tmrLoadVariableListRecords());
    // A document window is in the window list from its creation, hidden
    // while it is being placed: requests that arrive meanwhile find it.
    fw::WindowRegistry::instance().add(this);
}

// Runs before the destructors of the members and of the bases, so both filters are stopped while
// everything they read still exists.
wndMessage::~wndMessage()
{
    // No filter outlives the lists it reads.
    xThreadLoadAddressListRecords.stop();
    // Stopped after the address lists' filter. Each stop call deals with its own filter only.
    xThreadLoadVariableListRecords.stop();
}

// Only the window's own description is applied here. The members come later, in CreateControls.
void wndMessage::Layout()
{
    // The window kit gave the window its menu bar of the application's
    // shared menus; what is left is the window's own description.
    LayoutClasses::instance().table(u"Window").apply(this, MessageWindowLayout::windowDescription());
}

// Creates the members step by step, from step 0 up to kCreationSteps - 1, and in each step in the
// order creationStep returns them. A member of an earlier step therefore already exists when a
// later one is made. For each member it then binds the events its row lists.
void wndMessage::CreateControls()
{
    // The builder places members in the content area and records them in the control registry.
    // kDesignSize (656 by 643) is the size the layout descriptions were designed for.
    LayoutBuilder builder(contentArea(), this, controlRegistry(), kDesignSize);
    // Built once for the whole creation rather than once per member. Each entry is already bound
    // to this window.
    const QHash<QString, LayoutEvents::Handler> handlers = eventHandlers();
    for (int step = 0; step < MessageWindowLayout::kCreationSteps; ++step) {
        // A member's events are bound right after it is made, before the next member is created.
        for (const MessageWindowLayout::Member *member : MessageWindowLayout::creationStep(step)) {
            const LayoutRow &row = member->row;
            // The returned object is what the row's events are bound to. The class name, name and
            // index come from the layout row, and the member's description comes with them.
            QObject *control = builder.createMember(row.className, row.name, row.index, member->description);
            // The text controls answer their own menu items (the table's
            // menuItems) while they have the focus, as fw::MenuTarget: the
            // menu bar asks the focused control first. Nothing more to bind.
            for (const QString &event : row.events) {
                // The key joins the member name and the event name with an underscore. For
                // example, row "txtSubject" with event "TextChange" looks up
                // "txtSubject_TextChange".
                const QString name = row.name + QLatin1Char('_') + event;
                const auto handler = handlers.constFind(name);
                // A name missing from eventHandlers is an error in the layout description, not
                // something to skip. A layout row that gains an event needs a matching entry in
                // eventHandlers, or every message window fails to open.
                if (handler == handlers.constEnd())
                    throw LayoutDescriptionError(QStringLiteral("The message window has no handler %1.").arg(name));
                // Binding goes through the row's class name, so the same event name can be wired
                // differently depending on the member's class.
                LayoutEvents::bind(row.className, control, event, *handler);
            }
        }
    }
    // Runs once, after all steps, so the tab order can refer to every member.
    builder.applyTabOrder();
}

// Maps each "member_Event" name used by the layout rows to the window method that handles it. An
// entry that no row names is never bound and does nothing. Renaming a method here or a member in
// the layout must keep both sides spelled alike. A key repeated in the list would leave only one
// of its handlers in the hash.
QHash<QString, LayoutEvents::Handler> wndMessage::eventHandlers()
{
    return {
        {QStringLiteral("tmrChangePaneCheck_Action"),
         LayoutEvents::method(this, &wndMessage::tmrChangePaneCheck_Action)},
        {QStringLiteral("chkIncludePlainText_Action"),
         LayoutEvents::method(this, &wndMessage::chkIncludePlainText_Action)},
        {QStringLiteral("radStyledMode_Action"), LayoutEvents::method(this, &wndMessage::radStyledMode_Action)},
        {QStringLiteral("chkIncludeStyledText_Action"),
         LayoutEvents::method(this, &wndMessage::chkIncludeStyledText_Action)},
        {QStringLiteral("popRecipientList_HandlePopupMenu"),
         LayoutEvents::method(this, &wndMessage::popRecipientList_HandlePopupMenu)},
        {QStringLiteral("popSenderList_HandlePopupMenu"),
         LayoutEvents::method(this, &wndMessage::popSenderList_HandlePopupMenu)},
        {QStringLiteral("chkRandomSender_Action"), LayoutEvents::method(this, &wndMessage::chkRandomSender_Action)},
        {QStringLiteral("txtSubject_TextChange"), LayoutEvents::method(this, &wndMessage::txtSubject_TextChange)},
        {QStringLiteral("popViewMode_HandlePopupMenu"),
         LayoutEvents::method(this, &wndMessage::popViewMode_HandlePopupMenu)},
        {QStringLiteral("cvsIconMessageFormat_Open"),
         LayoutEvents::method(this, &wndMessage::cvsIconMessageFormat_Open)},
        {QStringLiteral("cvsIconAddressing_Open"), LayoutEvents::method(this, &wndMessage::cvsIconAddressing_Open)},
        {QStringLiteral("cvsIconSubject_Open"), LayoutEvents::method(this, &wndMessage::cvsIconSubject_Open)},
        {QStringLiteral("cvsIconMessage_Open"), LayoutEvents::method(this, &wndMessage::cvsIconMessage_Open)},
        {QStringLiteral("btnStyleBold_Action"), LayoutEvents::method(this, &wndMessage::btnStyleBold_Action)},
        {QStringLiteral("btnStyleItalic_Action"), LayoutEvents::method(this, &wndMessage::btnStyleItalic_Action)},
        {QStringLiteral("btnStyleUnderline_Action"), LayoutEvents::method(this, &wndMessage::btnStyleUnderline_Action)},
        {QStringLiteral("btnStyleInsertLink_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertLink_ProvideIcons)},
        {QStringLiteral("btnStyleInsertLink_Action"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertLink_Action)},
        {QStringLiteral("btnStyleInsertImage_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertImage_ProvideIcons)},
        {QStringLiteral("btnStyleInsertImage_Action"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertImage_Action)},
        {QStringLiteral("btnStyleSetBackgroundColor_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnStyleSetBackgroundColor_ProvideIcons)},
        {QStringLiteral("btnStyleSetBackgroundColor_Action"),
         LayoutEvents::method(this, &wndMessage::btnStyleSetBackgroundColor_Action)},
        {QStringLiteral("btnStyleAlignLeft_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnStyleAlignLeft_ProvideIcons)},
        {QStringLiteral("btnStyleAlignLeft_Action"), LayoutEvents::method(this, &wndMessage::btnStyleAlignLeft_Action)},
        {QStringLiteral("btnStyleAlignCenter_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnStyleAlignCenter_ProvideIcons)},
        {QStringLiteral("btnStyleAlignCenter_Action"),
         LayoutEvents::method(this, &wndMessage::btnStyleAlignCenter_Action)},
        {QStringLiteral("btnStyleAlignRight_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnStyleAlignRight_ProvideIcons)},
        {QStringLiteral("btnStyleAlignRight_Action"),
         LayoutEvents::method(this, &wndMessage::btnStyleAlignRight_Action)},
        {QStringLiteral("btnStyleInsertDateObject_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertDateObject_ProvideIcons)},
        {QStringLiteral("btnStyleInsertDateObject_Action"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertDateObject_Action)},
        {QStringLiteral("btnStyleInsertVariableData_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertVariableData_ProvideIcons)},
        {QStringLiteral("btnStyleInsertVariableData_Action"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertVariableData_Action)},
        {QStringLiteral("btnStyleInsertAddressDataTo_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertAddressDataTo_ProvideIcons)},
        {QStringLiteral("btnStyleInsertAddressDataTo_Action"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertAddressDataTo_Action)},
        {QStringLiteral("txtMessageVisualHTML_TextChange"),
         LayoutEvents::method(this, &wndMessage::txtMessageVisualHTML_TextChange)},
        {QStringLiteral("txtMessageVisualHTML_SelChange"),
         LayoutEvents::method(this, &wndMessage::txtMessageVisualHTML_SelChange)},
        {QStringLiteral("txtMessageVisualHTML_LostFocus"),
         LayoutEvents::method(this, &wndMessage::txtMessageVisualHTML_LostFocus)},
        {QStringLiteral("txtMessageVisualHTML_GotFocus"),
         LayoutEvents::method(this, &wndMessage::txtMessageVisualHTML_GotFocus)},
        {QStringLiteral("btnStyleTextSize_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnStyleTextSize_ProvideIcons)},
        {QStringLiteral("btnStyleTextSize_Action"), LayoutEvents::method(this, &wndMessage::btnStyleTextSize_Action)},
        {QStringLiteral("btnStyleTextColor_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnStyleTextColor_ProvideIcons)},
        {QStringLiteral("btnStyleTextColor_Action"), LayoutEvents::method(this, &wndMessage::btnStyleTextColor_Action)},
        {QStringLiteral("btnStyleBoldHTML_Action"), LayoutEvents::method(this, &wndMessage::btnStyleBoldHTML_Action)},
        {QStringLiteral("btnStyleItalicHTML_Action"),
         LayoutEvents::method(this, &wndMessage::btnStyleItalicHTML_Action)},
        {QStringLiteral("btnStyleUnderlineHTML_Action"),
         LayoutEvents::method(this, &wndMessage::btnStyleUnderlineHTML_Action)},
        {QStringLiteral("btnStyleTextSizeHTML_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnStyleTextSizeHTML_ProvideIcons)},
        {QStringLiteral("btnStyleTextSizeHTML_Action"),
         LayoutEvents::method(this, &wndMessage::btnStyleTextSizeHTML_Action)},
        {QStringLiteral("btnStyleTextColorHTML_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnStyleTextColorHTML_ProvideIcons)},
        {QStringLiteral("btnStyleTextColorHTML_Action"),
         LayoutEvents::method(this, &wndMessage::btnStyleTextColorHTML_Action)},
        {QStringLiteral("btnStyleAlignLeftHTML_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnStyleAlignLeftHTML_ProvideIcons)},
        {QStringLiteral("btnStyleAlignLeftHTML_Action"),
         LayoutEvents::method(this, &wndMessage::btnStyleAlignLeftHTML_Action)},
        {QStringLiteral("btnStyleAlignCenterHTML_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnStyleAlignCenterHTML_ProvideIcons)},
        {QStringLiteral("btnStyleAlignCenterHTML_Action"),
         LayoutEvents::method(this, &wndMessage::btnStyleAlignCenterHTML_Action)},
        {QStringLiteral("btnStyleAlignRightHTML_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnStyleAlignRightHTML_ProvideIcons)},
        {QStringLiteral("btnStyleAlignRightHTML_Action"),
         LayoutEvents::method(this, &wndMessage::btnStyleAlignRightHTML_Action)},
        {QStringLiteral("btnStyleInsertAddressDataFromHTML_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertAddressDataFromHTML_ProvideIcons)},
        {QStringLiteral("btnStyleInsertAddressDataFromHTML_Action"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertAddressDataFromHTML_Action)},
        {QStringLiteral("btnStyleInsertVariableDataHTML_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertVariableDataHTML_ProvideIcons)},
        {QStringLiteral("btnStyleInsertVariableDataHTML_Action"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertVariableDataHTML_Action)},
        {QStringLiteral("btnStyleInsertDateObjectHTML_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertDateObjectHTML_ProvideIcons)},
        {QStringLiteral("btnStyleInsertDateObjectHTML_Action"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertDateObjectHTML_Action)},
        {QStringLiteral("btnStyleInsertImageHTML_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertImageHTML_ProvideIcons)},
        {QStringLiteral("btnStyleInsertImageHTML_Action"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertImageHTML_Action)},
        {QStringLiteral("btnStyleInsertLinkHTML_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertLinkHTML_ProvideIcons)},
        {QStringLiteral("btnStyleInsertLinkHTML_Action"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertLinkHTML_Action)},
        {QStringLiteral("txtMessageCodedHTML_TextChange"),
         LayoutEvents::method(this, &wndMessage::txtMessageCodedHTML_TextChange)},
        {QStringLiteral("btnStyleSetBackgroundColorHTML_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnStyleSetBackgroundColorHTML_ProvideIcons)},
        {QStringLiteral("btnStyleSetBackgroundColorHTML_Action"),
         LayoutEvents::method(this, &wndMessage::btnStyleSetBackgroundColorHTML_Action)},
        {QStringLiteral("btnStyleInsertAddressDataToPlain_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertAddressDataToPlain_ProvideIcons)},
        {QStringLiteral("btnStyleInsertAddressDataToPlain_Action"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertAddressDataToPlain_Action)},
        {QStringLiteral("btnStyleInsertVariableDataPlain_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertVariableDataPlain_ProvideIcons)},
        {QStringLiteral("btnStyleInsertVariableDataPlain_Action"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertVariableDataPlain_Action)},
        {QStringLiteral("btnStyleInsertDateObjectPlain_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertDateObjectPlain_ProvideIcons)},
        {QStringLiteral("btnStyleInsertDateObjectPlain_Action"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertDateObjectPlain_Action)},
        {QStringLiteral("txtMessagePlainText_TextChange"),
         LayoutEvents::method(this, &wndMessage::txtMessagePlainText_TextChange)},
        {QStringLiteral("btnStyleInsertAddressDataFrom_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertAddressDataFrom_ProvideIcons)},
        {QStringLiteral("btnStyleInsertAddressDataFrom_Action"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertAddressDataFrom_Action)},
        {QStringLiteral("btnStyleInsertAddressDataToHTML_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertAddressDataToHTML_ProvideIcons)},
        {QStringLiteral("btnStyleInsertAddressDataToHTML_Action"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertAddressDataToHTML_Action)},
        {QStringLiteral("btnStyleInsertAddressDataFromPlain_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertAddressDataFromPlain_ProvideIcons)},
        {QStringLiteral("btnStyleInsertAddressDataFromPlain_Action"),
         LayoutEvents::method(this, &wndMessage::btnStyleInsertAddressDataFromPlain_Action)},
        {QStringLiteral("cvsAttachmentsAdd_Action"), LayoutEvents::method(this, &wndMessage::cvsAttachmentsAdd_Action)},
        {QStringLiteral("cvsAttachmentsAdd_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::cvsAttachmentsAdd_ProvideIcons)},
        {QStringLiteral("cvsAttachmentsRemove_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::cvsAttachmentsRemove_ProvideIcons)},
        {QStringLiteral("cvsAttachmentsRemove_Action"),
         LayoutEvents::method(this, &wndMessage::cvsAttachmentsRemove_Action)},
        {QStringLiteral("btnAttachmentsRemoveBroken_Action"),
         LayoutEvents::method(this, &wndMessage::btnAttachmentsRemoveBroken_Action)},
        {QStringLiteral("lstMessageAttachments_Open"),
         LayoutEvents::method(this, &wndMessage::lstMessageAttachments_Open)},
        {QStringLiteral("lstMessageAttachments_DropObject"),
         LayoutEvents::method(this, &wndMessage::lstMessageAttachments_DropObject)},
        {QStringLiteral("lstMessageAttachments_Change"),
         LayoutEvents::method(this, &wndMessage::lstMessageAttachments_Change)},
        {QStringLiteral("lstMessageAttachments_KeyDown"),
         LayoutEvents::method(this, &wndMessage::lstMessageAttachments_KeyDown)},
        {QStringLiteral("lstMessageAttachments_DragReorderRows"),
         LayoutEvents::method(this, &wndMessage::lstMessageAttachments_DragReorderRows)},
        {QStringLiteral("radAttachmentMode_Action"), LayoutEvents::method(this, &wndMessage::radAttachmentMode_Action)},
        {QStringLiteral("txtCC_TextChange"), LayoutEvents::method(this, &wndMessage::txtCC_TextChange)},
        {QStringLiteral("txtReplyTo_TextChange"), LayoutEvents::method(this, &wndMessage::txtReplyTo_TextChange)},
        {QStringLiteral("cvsIconPriority_Open"), LayoutEvents::method(this, &wndMessage::cvsIconPriority_Open)},
        {QStringLiteral("popPriority_Change"), LayoutEvents::method(this, &wndMessage::popPriority_Change)},
        {QStringLiteral("popType_Change"), LayoutEvents::method(this, &wndMessage::popType_Change)},
        {QStringLiteral("cvsIconType_Open"), LayoutEvents::method(this, &wndMessage::cvsIconType_Open)},
        {QStringLiteral("txtBCC_TextChange"), LayoutEvents::method(this, &wndMessage::txtBCC_TextChange)},
        {QStringLiteral("txtReturnReceipt_TextChange"),
         LayoutEvents::method(this, &wndMessage::txtReturnReceipt_TextChange)},
        {QStringLiteral("txtReturnPath_TextChange"), LayoutEvents::method(this, &wndMessage::txtReturnPath_TextChange)},
        {QStringLiteral("lstAdditionalHeaders_Change"),
         LayoutEvents::method(this, &wndMessage::lstAdditionalHeaders_Change)},
        {QStringLiteral("lstAdditionalHeaders_KeyDown"),
         LayoutEvents::method(this, &wndMessage::lstAdditionalHeaders_KeyDown)},
        {QStringLiteral("lstAdditionalHeaders_CellAction"),
         LayoutEvents::method(this, &wndMessage::lstAdditionalHeaders_CellAction)},
        {QStringLiteral("lstAdditionalHeaders_CellTextPaint"),
         LayoutEvents::method(this, &wndMessage::lstAdditionalHeaders_CellTextPaint)},
        {QStringLiteral("lstAdditionalHeaders_DragReorderRows"),
         LayoutEvents::method(this, &wndMessage::lstAdditionalHeaders_DragReorderRows)},
        {QStringLiteral("btnHeaderRemove_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnHeaderRemove_ProvideIcons)},
        {QStringLiteral("btnHeaderRemove_Action"), LayoutEvents::method(this, &wndMessage::btnHeaderRemove_Action)},
        {QStringLiteral("btnHeaderEdit_Action"), LayoutEvents::method(this, &wndMessage::btnHeaderEdit_Action)},
        {QStringLiteral("btnHeaderEdit_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnHeaderEdit_ProvideIcons)},
        {QStringLiteral("btnHeaderAdd_Action"), LayoutEvents::method(this, &wndMessage::btnHeaderAdd_Action)},
        {QStringLiteral("btnHeaderAdd_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnHeaderAdd_ProvideIcons)},
        {QStringLiteral("lstAddressLists_Change"), LayoutEvents::method(this, &wndMessage::lstAddressLists_Change)},
        {QStringLiteral("lstAddressLists_KeyDown"), LayoutEvents::method(this, &wndMessage::lstAddressLists_KeyDown)},
        {QStringLiteral("lstAddressLists_DoubleClick"),
         LayoutEvents::method(this, &wndMessage::lstAddressLists_DoubleClick)},
        {QStringLiteral("lstAddressLists_DragReorderRows"),
         LayoutEvents::method(this, &wndMessage::lstAddressLists_DragReorderRows)},
        {QStringLiteral("btnAddressListsCreate_Action"),
         LayoutEvents::method(this, &wndMessage::btnAddressListsCreate_Action)},
        {QStringLiteral("btnAddressListsCreate_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnAddressListsCreate_ProvideIcons)},
        {QStringLiteral("btnAddressListsEdit_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnAddressListsEdit_ProvideIcons)},
        {QStringLiteral("btnAddressListsEdit_Action"),
         LayoutEvents::method(this, &wndMessage::btnAddressListsEdit_Action)},
        {QStringLiteral("btnAddressListsDelete_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnAddressListsDelete_ProvideIcons)},
        {QStringLiteral("btnAddressListsDelete_Action"),
         LayoutEvents::method(this, &wndMessage::btnAddressListsDelete_Action)},
        {QStringLiteral("barAddressListRecordSearch_PopulateDropDown"),
         LayoutEvents::method(this, &wndMessage::barAddressListRecordSearch_PopulateDropDown)},
        {QStringLiteral("barAddressListRecordSearch_SearchBegin"),
         LayoutEvents::method(this, &wndMessage::barAddressListRecordSearch_SearchBegin)},
        {QStringLiteral("lstAddressList_Records_Change"),
         LayoutEvents::method(this, &wndMessage::lstAddressList_Records_Change)},
        {QStringLiteral("lstAddressList_Records_KeyDown"),
         LayoutEvents::method(this, &wndMessage::lstAddressList_Records_KeyDown)},
        {QStringLiteral("lstAddressList_Records_CellBackgroundPaint"),
         LayoutEvents::method(this, &wndMessage::lstAddressList_Records_CellBackgroundPaint)},
        {QStringLiteral("lstAddressList_Records_DoubleClick"),
         LayoutEvents::method(this, &wndMessage::lstAddressList_Records_DoubleClick)},
        {QStringLiteral("btnAddressListRecord_Create_Action"),
         LayoutEvents::method(this, &wndMessage::btnAddressListRecord_Create_Action)},
        {QStringLiteral("btnAddressListRecord_Create_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnAddressListRecord_Create_ProvideIcons)},
        {QStringLiteral("btnAddressListRecord_Edit_Action"),
         LayoutEvents::method(this, &wndMessage::btnAddressListRecord_Edit_Action)},
        {QStringLiteral("btnAddressListRecord_Edit_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnAddressListRecord_Edit_ProvideIcons)},
        {QStringLiteral("btnAddressListRecord_Delete_Action"),
         LayoutEvents::method(this, &wndMessage::btnAddressListRecord_Delete_Action)},
        {QStringLiteral("btnAddressListRecord_Delete_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnAddressListRecord_Delete_ProvideIcons)},
        {QStringLiteral("btnAddressListRecord_Menu_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnAddressListRecord_Menu_ProvideIcons)},
        {QStringLiteral("btnAddressListRecord_Menu_Action"),
         LayoutEvents::method(this, &wndMessage::btnAddressListRecord_Menu_Action)},
        {QStringLiteral("btnAddressListRecord_Import_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnAddressListRecord_Import_ProvideIcons)},
        {QStringLiteral("btnAddressListRecord_Import_Action"),
         LayoutEvents::method(this, &wndMessage::btnAddressListRecord_Import_Action)},
        {QStringLiteral("btnAddressListRecord_Export_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnAddressListRecord_Export_ProvideIcons)},
        {QStringLiteral("btnAddressListRecord_Export_Action"),
         LayoutEvents::method(this, &wndMessage::btnAddressListRecord_Export_Action)},
        {QStringLiteral("btnVariableListsCreate_Action"),
         LayoutEvents::method(this, &wndMessage::btnVariableListsCreate_Action)},
        {QStringLiteral("btnVariableListsCreate_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnVariableListsCreate_ProvideIcons)},
        {QStringLiteral("btnVariableListsEdit_Action"),
         LayoutEvents::method(this, &wndMessage::btnVariableListsEdit_Action)},
        {QStringLiteral("btnVariableListsEdit_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnVariableListsEdit_ProvideIcons)},
        {QStringLiteral("btnVariableListsDelete_Action"),
         LayoutEvents::method(this, &wndMessage::btnVariableListsDelete_Action)},
        {QStringLiteral("btnVariableListsDelete_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnVariableListsDelete_ProvideIcons)},
        {QStringLiteral("btnVariableListRecord_Create_Action"),
         LayoutEvents::method(this, &wndMessage::btnVariableListRecord_Create_Action)},
        {QStringLiteral("btnVariableListRecord_Create_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnVariableListRecord_Create_ProvideIcons)},
        {QStringLiteral("btnVariableListRecord_Edit_Action"),
         LayoutEvents::method(this, &wndMessage::btnVariableListRecord_Edit_Action)},
        {QStringLiteral("btnVariableListRecord_Edit_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnVariableListRecord_Edit_ProvideIcons)},
        {QStringLiteral("btnVariableListRecord_Delete_Action"),
         LayoutEvents::method(this, &wndMessage::btnVariableListRecord_Delete_Action)},
        {QStringLiteral("btnVariableListRecord_Delete_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnVariableListRecord_Delete_ProvideIcons)},
        {QStringLiteral("btnVariableListRecord_Import_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnVariableListRecord_Import_ProvideIcons)},
        {QStringLiteral("btnVariableListRecord_Import_Action"),
         LayoutEvents::method(this, &wndMessage::btnVariableListRecord_Import_Action)},
        {QStringLiteral("btnVariableListRecord_Export_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::btnVariableListRecord_Export_ProvideIcons)},
        {QStringLiteral("btnVariableListRecord_Export_Action"),
         LayoutEvents::method(this, &wndMessage::btnVariableListRecord_Export_Action)},
        {QStringLiteral("lstVariableLists_Change"), LayoutEvents::method(this, &wndMessage::lstVariableLists_Change)},
        {QStringLiteral("lstVariableLists_KeyDown"), LayoutEvents::method(this, &wndMessage::lstVariableLists_KeyDown)},
        {QStringLiteral("lstVariableLists_DoubleClick"),
         LayoutEvents::method(this, &wndMessage::lstVariableLists_DoubleClick)},
        {QStringLiteral("lstVariableLists_DragReorderRows"),
         LayoutEvents::method(this, &wndMessage::lstVariableLists_DragReorderRows)},
        {QStringLiteral("lstVariableList_Records_Change"),
         LayoutEvents::method(this, &wndMessage::lstVariableList_Records_Change)},
        {QStringLiteral("lstVariableList_Records_KeyDown"),
         LayoutEvents::method(this, &wndMessage::lstVariableList_Records_KeyDown)},
        {QStringLiteral("lstVariableList_Records_DoubleClick"),
         LayoutEvents::method(this, &wndMessage::lstVariableList_Records_DoubleClick)},
        {QStringLiteral("barVariableListRecordSearch_SearchBegin"),
         LayoutEvents::method(this, &wndMessage::barVariableListRecordSearch_SearchBegin)},
        {QStringLiteral("cvsAttachmentsReveal_ProvideIcons"),
         LayoutEvents::method(this, &wndMessage::cvsAttachmentsReveal_ProvideIcons)},
        {QStringLiteral("cvsAttachmentsReveal_Action"),
         LayoutEvents::method(this, &wndMessage::cvsAttachmentsReveal_Action)},
        {QStringLiteral("lstDeliver_GetCustomRowIcon"),
         LayoutEvents::method(this, &wndMessage::lstDeliver_GetCustomRowIcon)},
        {QStringLiteral("lstDeliver_Change"), LayoutEvents::method(this, &wndMessage::lstDeliver_Change)},
        {QStringLiteral("cmbSMTPServer_Change"), LayoutEvents::method(this, &wndMessage::cmbSMTPServer_Change)},
        {QStringLiteral("cmbSMTPServer_TextChanged"),
         LayoutEvents::method(this, &wndMessage::cmbSMTPServer_TextChanged)},
        {QStringLiteral("txtSMTPUsername_TextChange"),
         LayoutEvents::method(this, &wndMessage::txtSMTPUsername_TextChange)},
        {QStringLiteral("txtSMTPPort_TextChange"), LayoutEvents::method(this, &wndMessage::txtSMTPPort_TextChange)},
        {QStringLiteral("txtSMTPPassword_TextChange"),
         LayoutEvents::method(this, &wndMessage::txtSMTPPassword_TextChange)},
        {QStringLiteral("popSMTPEncryption_Change"), LayoutEvents::method(this, &wndMessage::popSMTPEncryption_Change)},
        {QStringLiteral("txtPOP3Port_TextChange"), LayoutEvents::method(this, &wndMessage::txtPOP3Port_TextChange)},
        {QStringLiteral("cmbPOP3Server_TextChanged"),
         LayoutEvents::method(this, &wndMessage::cmbPOP3Server_TextChanged)},
        {QStringLiteral("cmbPOP3Server_Change"), LayoutEvents::method(this, &wndMessage::cmbPOP3Server_Change)},
        {QStringLiteral("txtPOP3Password_TextChange"),
         LayoutEvents::method(this, &wndMessage::txtPOP3Password_TextChange)},
        {QStringLiteral("popPOP3Encryption_Change"), LayoutEvents::method(this, &wndMessage::popPOP3Encryption_Change)},
        {QStringLiteral("txtPOP3Username_TextChange"),
         LayoutEvents::method(this, &wndMessage::txtPOP3Username_TextChange)},
        {QStringLiteral("txtMailScopeRangeStart_TextChange"),
         LayoutEvents::method(this, &wndMessage::txtMailScopeRangeStart_TextChange)},
        {QStringLiteral("chkMailScopeRangeLimit_Action"),
         LayoutEvents::method(this, &wndMessage::chkMailScopeRangeLimit_Action)},
        {QStringLiteral("cvsIconMailingScope_Open"), LayoutEvents::method(this, &wndMessage::cvsIconMailingScope_Open)},
        {QStringLiteral("chkMailScopeStatusFilter_Action"),
         LayoutEvents::method(this, &wndMessage::chkMailScopeStatusFilter_Action)},
        {QStringLiteral("txtMailScopeRangeEnd_TextChange"),
         LayoutEvents::method(this, &wndMessage::txtMailScopeRangeEnd_TextChange)},
        {QStringLiteral("chkMailScopeRangeUnlimitedEnd_Action"),
         LayoutEvents::method(this, &wndMessage::chkMailScopeRangeUnlimitedEnd_Action)},
        {QStringLiteral("cmbMailScopeStatusFilter_TextChanged"),
         LayoutEvents::method(this, &wndMessage::cmbMailScopeStatusFilter_TextChanged)},
        {QStringLiteral("cvsIconMailingPOP3_Open"), LayoutEvents::method(this, &wndMessage::cvsIconMailingPOP3_Open)},
        {QStringLiteral("cvsIconMailingSMTP_Open"), LayoutEvents::method(this, &wndMessage::cvsIconMailingSMTP_Open)},
        {QStringLiteral("cvsIconImportantNotice_Open"),
         LayoutEvents::method(this, &wndMessage::cvsIconImportantNotice_Open)},
        {QStringLiteral("btnDeliverMail_Action"), LayoutEvents::method(this, &wndMessage::btnDeliverMail_Action)},
        {QStringLiteral("chkMailingScopeLimitMsgsPerSMTPConnection_Action"),
         LayoutEvents::method(this, &wndMessage::chkMailingScopeLimitMsgsPerSMTPConnection_Action)},
        {QStringLiteral("txtMailingScopeMsgsPerSMTPConnection_TextChange"),
         LayoutEvents::method(this, &wndMessage::txtMailingScopeMsgsPerSMTPConnection_TextChange)},
        {QStringLiteral("txtMailingPauseBeforeNextConnection_TextChange"),
         LayoutEvents::method(this, &wndMessage::txtMailingPauseBeforeNextConnection_TextChange)},
        {QStringLiteral("chkMailingPauseBeforeNextConnection_Action"),
         LayoutEvents::method(this, &wndMessage::chkMailingPauseBeforeNextConnection_Action)},
        {QStringLiteral("cvsIconAdditional_Open"), LayoutEvents::method(this, &wndMessage::cvsIconAdditional_Open)},
        {QStringLiteral("chkSupportUTF8_Action"), LayoutEvents::method(this, &wndMessage::chkSupportUTF8_Action)},
        {QStringLiteral("xToolbar_Action"), LayoutEvents::method(this, &wndMessage::xToolbar_Action)},
        {QStringLiteral("tmrLoadAddressListRecords_Action"),
         LayoutEvents::method(this, &wndMessage::tmrLoadAddressListRecords_Action)},
        {QStringLiteral("tmrLoadVariableListRecords_Action"),
         LayoutEvents::method(this, &wndMessage::tmrLoadVariableListRecords_Action)},
    };
}

// Registers the menu commands the window answers, by name. There are two groups: the window's own
// action methods, and a handful of commands passed on to the window base.
void wndMessage::AddMenuHandlers()
{
    // Every action method takes no arguments and returns whether it handled the command. That
    // return value is what handleMenuItem hands back.
    const QList<QPair<QString, bool (wndMessage::*)()>> own = {
        {QStringLiteral("FileSave"), &wndMessage::_FileSave_Action},
        {QStringLiteral("FileSaveAs"), &wndMessage::_FileSaveAs_Action},
        {QStringLiteral("FileDeliverMessage"), &wndMessage::_FileDeliverMessage_Action},
        {QStringLiteral("FormatBold"), &wndMessage::_FormatBold_Action},
        {QStringLiteral("FormatItalic"), &wndMessage::_FormatItalic_Action},
        {QStringLiteral("FormatUnderline"), &wndMessage::_FormatUnderline_Action},
        {QStringLiteral("FormatBigger"), &wndMessage::_FormatBigger_Action},
        {QStringLiteral("FormatSmaller"), &wndMessage::_FormatSmaller_Action},
        {QStringLiteral("FormatAlignLeft"), &wndMessage::_FormatAlignLeft_Action},
        {QStringLiteral("FormatAlignCenter"), &wndMessage::_FormatAlignCenter_Action},
        {QStringLiteral("FormatAlignRight"), &wndMessage::_FormatAlignRight_Action},
        {QStringLiteral("FormatTextColor"), &wndMessage::_FormatTextColor_Action},
        {QStringLiteral("FormatTextSize"), &wndMessage::_FormatTextSize_Action},
        {QStringLiteral("FormatBackgroundColor"), &wndMessage::_FormatBackgroundColor_Action},
        {QStringLiteral("FormatShowFonts"), &wndMessage::_FormatShowFonts_Action},
        {QStringLiteral("DebugLineBreakAnalysis"), &wndMessage::_DebugLineBreakAnalysis_Action},
    };
    // The init-capture copies the member pointer into the lambda, because a structured binding
    // cannot itself be captured before C++20. Each lambda calls the method on this window.
    for (const auto &[name, action] : own)
        m_menuHandlers.insert(name, [this, action = action] { return (this->*action)(); });
    // The window base's commands, bound by name like the others.
    for (const QString &name :
         {QStringLiteral("WindowMinimize"), QStringLiteral("WindowZoom"), QStringLiteral("FileClose"),
          QStringLiteral("ViewHideShowToolbar"), QStringLiteral("ViewCustomizeToolbar")}) {
        // The qualified call goes straight to the base's version. An unqualified call would reach
        // wndMessage::handleMenuItem, find the same name in m_menuHandlers, and call this lambda
        // again without end. These inserts come after the window's own, so a name in both groups
        // would end up with the base, because insert replaces an existing key.
        m_menuHandlers.insert(name, [this, name] { return WindowTVX::handleMenuItem(name); });
    }
}

// Answers only the names registered in AddMenuHandlers.
bool wndMessage::handleMenuItem(const QString &name)
{
    const auto handler = m_menuHandlers.constFind(name);
    // Short-circuits: an unknown name returns false without calling anything. A known name returns
    // whatever its handler returns, so a registered command can still report that it did not
    // handle the item.
    return handler != m_menuHandlers.constEnd() && (*handler)();
}

// Raises the open event on every registered control of the six kinds below, whether or not its
// page is showing. Controls of any other kind get no open event.
void wndMessage::openControls()
{
    // The controls open with their window, on a page that shows or not: the
    // icons of the panes and the lists' drop targets are ready before the
    // page first shows.
    for (QObject *control : controlRegistry().all()) {
        // The casts are tried in order and only the first that matches is used, so each control
        // has its open event raised exactly once. A control that matched two of these kinds would
        // be opened as the earlier one.
        if (auto *canvas = qobject_cast<CanvasTVX *>(control))
            canvas->raiseOpen();
        else if (auto *list = qobject_cast<fw::Listbox *>(control))
            list->raiseOpen();
        else if (auto *field = qobject_cast<TextFieldUndo *>(control))
            field->raiseOpen();
        else if (auto *area = qobject_cast<TextAreaUndo *>(control))
            area->raiseOpen();
        else if (auto *box = qobject_cast<ComboBoxUndo *>(control))
            box->raiseOpen();
        else if (auto *bar = qobject_cast<BlueSearchBar *>(control))
            bar->raiseOpen();
    }
}

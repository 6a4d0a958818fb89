// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FWDate.h"
#include "merge/MessageDesign.h"
#include "message_dialogs/MessageDialogHost.h"
#include "message_window/MessageChildWindows.h"
#include "message_window/MessageListTables.h"
#include "message_window/MessageWindowControls.h"
#include "message_window/compose/StoredBodyText.h"
#include "message_window/document/DeliverySnapshot.h"
#include "message_window/document/MessageDocument.h"
#include "model/QMAddressList.h"
#include "model/QMVariableList.h"
#include "model/RecordFilterPane.h"
#include "model/SharedMailState.h"
#include "ui/layout/LayoutEvents.h"
#include "ui/windows/WindowTVX.h"

#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

class AKMoveTask;
namespace InsertTexts {
struct MenuEntry;
}
namespace StyleCommands {
struct Wrapper;
}
class Graphics;
class QMenu;

// The document window of one mailing. The application makes one, still
// hidden, for every document it opens or starts, calls SetupToolbar, then
// ConfigureControls with the document's file (none for a new one); the
// window places itself and shows itself on the Design pane once it is in
// place. It lives until the user closes it.
//
// Everything of the document the user sees lives in the window's controls,
// made from the window's layout descriptions as the window is constructed;
// the window itself holds the document's address and variable lists, the
// choice of recipient and sender list, the lists the list pages show and
// their record filters, and the date of the last delivery.
class wndMessage : public WindowTVX,
                   public MessageWindowControls,
                   public Engine::ServerListsWindow,
                   public MessageDialogHost
{
    Q_OBJECT

public:
    explicit wndMessage(QWidget *parent = nullptr);
    ~wndMessage() override;

    // ---- the document
    // Which body editor the Design page shows: 0 Visual HTML, 1 Coded HTML,
    // 2 Plain Text.
    qint32 CurrentMessageViewMode = 0;
    QList<QMAddressListRef> AddressLists;
    QList<QMVariableListRef> VariableLists;
    // The lists the two list pages show, elements of the arrays above.
    QMAddressListRef xCurrentAddressListRef;
    QMVariableListRef xCurrentVariableListRef;
    std::optional<FWDate> DateLastDelivered;
    // The document has changes that are not saved.
    bool ContentsChanged = false;

    // The UniqueID of the recipient and the sender list, -1 for none.
    qint32 currentRecipientListID() const { return CurrentRecipientListID; }
    qint32 currentSenderListID() const { return CurrentSenderListID; }
    // True while code fills the controls: their change handlers then leave
    // the changed flag alone.
    bool assigningValues() const { return assigning_values; }
    // Runs fill as the window's own filling of its controls: what it
    // changes leaves the changed flag alone.
    void whileAssigningValues(const std::function<void()> &fill);

    // ---- what the application calls
    // Builds the toolbar; called right after construction.
    void SetupToolbar();
    // Fills the window from the document file, or with a new document's
    // values when there is no file or it cannot be read, and places the
    // window from the window value "WindowMessage".
    void ConfigureControls(const FolderItem &file);
    // A document file as a window reads it: the document, or nothing when
    // there is no file or it cannot be read; refused when it is too large
    // to open at all (the user has been told), when no window is to be made.
    struct DocumentFile
    {
        std::optional<MessageDocument> document;
        qsizetype brokenAttachments = 0;
        bool refused = false;
    };
    static DocumentFile readDocumentFile(const FolderItem &file);
    // As above, with the file read already.
    void ConfigureControls(const FolderItem &file, DocumentFile read);
    // True from ConfigureControls until the window has shown itself: the
    // window is on its way to the screen.
    bool isBeingPlaced() const { return m_beingPlaced; }

    // ---- the document as the controls hold it (wndMessageDocument.cpp)
    // Everything the file keeps, read from the controls as they stand
    // (unsaved edits included); the lists are shared, in sidebar row order.
    MessageDocument messageDocument() const;
    // What a merge engine is made from: the message design and options of
    // the controls at this moment. Its styled text is the visual editor's
    // own document, so it is good only while the window lives and until
    // the engine has copied it.
    MessageDesign messageDesign() const;
    // What the checks before a delivery read of the controls.
    DeliverySnapshot deliverySnapshot() const;
    // A delivery started at that moment: the date is kept (and saved with
    // the document), "Last Delivery:" shows it and the document is changed.
    void setDateLastDelivered(const FWDate &date);

    // ---- saving and closing (wndMessageSave.cpp, wndMessageClose.cpp)
    // Writes the whole mailing to the file, in place of what it held, and
    // makes the window that file's window (title, file, Open Recent,
    // unchanged). A plain or coded body the user has not edited is written
    // as the opened document held it. False, with the window as it was,
    // when the write failed; the user has then been told.
    bool SaveMessageToDisk(const FolderItem &file);
    // How the question about unsaved changes is answered: the box, shown
    // window-modal over the window and held in wMsg, answers the button
    // pressed (Save, Discard or Cancel). Tests answer instead; returns the
    // previous hook.
    using SaveQuestionHook = std::function<QMessageBox::StandardButton(QMessageBox *box)>;
    static SaveQuestionHook setSaveQuestionHook(SaveQuestionHook hook);

    // ---- the delivery journal (wndMessageJournal.cpp)
    // The number the list has among the address lists the document's file
    // keeps (from 1, in the sidebar's row order); -1 when no row shows it.
    qint32 addressListNumber(qint32 uid) const;
    // What the user answers when an opened document (or Deliver) finds words
    // of a delivery that its file does not hold: apply them to the records,
    // throw them away, or decide the next time the document is opened.
    enum class JournalAnswer { Apply, Discard, Later };
    // How that question is answered: the box, shown window-modal over the
    // window and held in wMsg, answers the button pressed. Tests answer
    // instead; returns the previous hook.
    using JournalQuestionHook = std::function<JournalAnswer(QMessageBox *box)>;
    static JournalQuestionHook setJournalQuestionHook(JournalQuestionHook hook);
    // A run of the window's delivery sheet journals its words under that
    // id in the document's journal: the window holds them, and its save
    // to that document's file takes them out of the journal.
    void holdJournalRun(const QString &documentPath, const QString &runId);

    // ---- services
    // The index in AddressLists of the first list with the UniqueID, -1
    // when none has it; the largest UniqueID there (0 for none) plus 1.
    qint32 ReturnAddressListPosFromUID(qint32 uid) const;
    qint32 ReturnNewAddressListUID() const;
    void AddressList_ReloadRecords();
    void VariableList_ReloadRecords();
    qint32 ReturnVariableListPosFromUID(qint32 uid) const;
    qint32 ReturnNewVariableListUID() const;
    // Refills the SMTP and POP3 server choices from the accounts, keeping
    // what the two boxes show.
    void ReloadServersLists() override;

    // The menu commands the window answers, by the items' names.
    bool handleMenuItem(const QString &name) override;

    // ---- what its dialogs and the font palette read and change
    WindowTVX *hostWindow() override { return this; }
    QList<QMVariableListRef> variableLists() const override { return VariableLists; }
    QMAddressListRef currentAddressList() const override { return xCurrentAddressListRef; }
    QMVariableListRef currentVariableList() const override { return xCurrentVariableListRef; }
    SidebarListbox *attachmentList() const override { return lstMessageAttachments(); }
    TextAreaUndo *visualEditor() const override { return txtMessageVisualHTML(); }
    TextAreaUndo *codedHtmlEditor() const override { return txtMessageCodedHTML(); }
    qint32 messageViewMode() const override { return CurrentMessageViewMode; }
    void markContentsChanged() override { ContentsChanged = true; }

    // How a document file is read: the document, or nothing when the file
    // cannot be read. Without a reader (the program's case) the document
    // codec reads it and reports a file it cannot read; tests that route
    // documents set one. Returns the previous.
    using DocumentReader = std::function<std::optional<MessageDocument>(const FolderItem &file)>;
    static DocumentReader setDocumentReader(DocumentReader reader);

    // How the window's pop-up menus are shown: the menu at a screen point,
    // answering the chosen item or nullptr. Tests choose instead. Returns
    // the previous chooser; an empty one shows the menu.
    using MenuChooser = std::function<QAction *(QMenu *menu, const QPoint &at)>;
    static MenuChooser setMenuChooser(MenuChooser chooser);
    // Shows the menu at the screen point through the chooser; the sheets of
    // the window show theirs the same way, so one hook answers them all.
    static QAction *popUp(QMenu &menu, const QPoint &at);

    // ---- the delivery (wndMessageDelivery.cpp)
    // How the delivery sheet is opened: shown window-modal over the
    // message window with the sender and the recipient list, it answers,
    // once it has closed, whether the delivery changed a record. The sheet
    // lives in a library above this one, which the application installs;
    // without one, a delivery beeps once the checks have passed. Returns the
    // previous opener.
    using DeliverySheetOpener =
        std::function<bool(wndMessage *wParent, QMAddressListRef senders, QMAddressListRef recipients)>;
    static DeliverySheetOpener setDeliverySheetOpener(DeliverySheetOpener opener);

    // The pane switch animates the window to the new size over this many
    // seconds.
    static constexpr double kPaneResizeSeconds = 0.2;

    // ---- the list pages (wndMessageAddressLists.cpp and the files beside it)
    // Installs the factory of one kind of window the list pages open;
    // returns the previous one. An empty factory makes the command beep.
    static MessageChildWindowFactory setChildWindowFactory(MessageChildWindowKind kind,
                                                           MessageChildWindowFactory factory);
    // How a delete question is answered: the box, shown window-modal over
    // the window and held in wMsg, answers true for "&Delete". Tests answer
    // instead, while the box is held; returns the previous hook.
    using DeleteQuestionHook = std::function<bool(QMessageBox *box)>;
    static DeleteQuestionHook setDeleteQuestionHook(DeleteQuestionHook hook);
    // True while a delete question of the window is open.
    bool isAsking() const { return bool(wMsg); }
    // The confirmation of destructive list actions: the question, "This
    // action cannot be undone." and "&Delete" or Cancel, as a sheet held in
    // wMsg; true for "&Delete". The windows over this one ask with it too.
    bool askToDelete(const QString &question);

    void AddressLists_Create();
    void AddressLists_Edit();
    void AddressLists_DeleteSelected();
    void UpdateAddressRecordCount();
    void AddressList_RecordCreate();
    void AddressList_RecordEdit();
    void AddressList_RecordDelete();
    void VariableLists_Create();
    void VariableLists_Edit();
    void VariableLists_DeleteSelected();
    void UpdateVariableCount();
    // True while the record table of the page loads the shown list (its
    // filter runs or has rows left to hand over), the loading wheel shown.
    bool isLoadingAddressRecords() const { return xThreadLoadAddressListRecords.hasFilter(); }
    bool isLoadingVariableRecords() const { return xThreadLoadVariableListRecords.hasFilter(); }
    void VariableList_RecordCreate();
    void VariableList_RecordEdit();
    void VariableList_RecordDelete();

    // ---- the Attachments and Advanced pages (wndMessageAttachments.cpp,
    // wndMessageHeaders.cpp): the selected rows go, without a question.
    void Attachments_DeleteSelected();
    void Headers_DeleteSelected();

    // ---- the composition editors (wndMessageStyles.cpp,
    // wndMessageInsert.cpp). The coded-HTML editor's style commands write
    // markup around its selection; the styled editor's style it.
    void EditHTML_SetBold();
    void EditHTML_SetItalic();
    void EditHTML_SetUnderline();
    void EditHTML_SetAlignLeft();
    void EditHTML_SetAlignCenter();
    void EditHTML_SetAlignRight();
    void EditHTML_SetBigger();
    void EditHTML_SetSmaller();
    void EditHTML_SetTextColor();
    void EditHTML_SetTextSize();
    void EditHTML_SetBackgroundColor();
    void EditVisual_SetBold();
    void EditVisual_SetItalic();
    void EditVisual_SetUnderline();
    void EditVisual_SetAlignLeft();
    void EditVisual_SetAlignCenter();
    void EditVisual_SetAlignRight();
    void EditVisual_SetBigger();
    void EditVisual_SetSmaller();
    void EditVisual_SetTextSize();
    void EditVisual_SetTextColor();
    void EditVisual_SetBackgroundColor();
    // Each puts "(~ token ~)" where the editor's saved selection stands.
    void EditVisual_InsertAddresData(const QString &token);
    void EditHTML_InsertAddresData(const QString &token);
    void EditPlain_InsertAddresData(const QString &token);
    void EditVisual_InsertDateData(const QString &token);
    void EditHTML_InsertDateData(const QString &token);
    void EditPlain_InsertDateData(const QString &token);
    void EditVisual_InsertVariable();
    void EditHTML_InsertVariable();
    void EditPlain_InsertVariable();
    void EditVisual_InsertLink();
    void EditVisual_InsertImage();
    void EditHTML_InsertLink();
    void EditHTML_InsertImage();
    // The pressed state of the styled editor's style buttons follows its
    // selection, and the font palette with it.
    void UpdateVisualStlyeButtons();

protected:
    // ---- events of the window base
    void onOpen() override;
    void onEnableMenuItems() override;
    bool onCancelClose(bool appQuitting) override;
    void onClose() override;
    void onPositioningComplete() override;

    // ---- menu commands; each answers whether it handled the command
    virtual bool _FileSave_Action();
    virtual bool _FileSaveAs_Action();
    virtual bool _FileDeliverMessage_Action();
    virtual bool _FormatBold_Action();
    virtual bool _FormatItalic_Action();
    virtual bool _FormatUnderline_Action();
    virtual bool _FormatBigger_Action();
    virtual bool _FormatSmaller_Action();
    virtual bool _FormatAlignLeft_Action();
    virtual bool _FormatAlignCenter_Action();
    virtual bool _FormatAlignRight_Action();
    virtual bool _FormatTextColor_Action();
    virtual bool _FormatTextSize_Action();
    virtual bool _FormatBackgroundColor_Action();
    virtual bool _FormatShowFonts_Action();
    virtual bool _DebugLineBreakAnalysis_Action();

public:
    // ---- the handlers the layout binds, named after the control and the
    // event; each receives the control first
    void tmrChangePaneCheck_Action(TimerChangePaneCheck *control);
    void chkIncludePlainText_Action(fw::CheckBox *control);
    void radStyledMode_Action(fw::RadioButton *control);
    void chkIncludeStyledText_Action(fw::CheckBox *control);
    void popRecipientList_HandlePopupMenu(PopupCanvasTVX *control, qint32 x, qint32 y);
    void popSenderList_HandlePopupMenu(PopupCanvasTVX *control, qint32 x, qint32 y);
    void chkRandomSender_Action(fw::CheckBox *control);
    void txtSubject_TextChange(TextFieldUndo *control);
    void popViewMode_HandlePopupMenu(PopupCanvasTVX *control, qint32 x, qint32 y);
    void cvsIconMessageFormat_Open(CanvasTVX *control);
    void cvsIconAddressing_Open(CanvasTVX *control);
    void cvsIconSubject_Open(CanvasTVX *control);
    void cvsIconMessage_Open(CanvasTVX *control);
    void btnStyleBold_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    void btnStyleItalic_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    void btnStyleUnderline_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnStyleInsertLink_ProvideIcons(UtilityButtonBar *control);
    void btnStyleInsertLink_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnStyleInsertImage_ProvideIcons(UtilityButtonBar *control);
    void btnStyleInsertImage_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnStyleSetBackgroundColor_ProvideIcons(UtilityButtonBar *control);
    void btnStyleSetBackgroundColor_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnStyleAlignLeft_ProvideIcons(UtilityButtonBar *control);
    void btnStyleAlignLeft_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnStyleAlignCenter_ProvideIcons(UtilityButtonBar *control);
    void btnStyleAlignCenter_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnStyleAlignRight_ProvideIcons(UtilityButtonBar *control);
    void btnStyleAlignRight_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnStyleInsertDateObject_ProvideIcons(UtilityButtonBar *control);
    void btnStyleInsertDateObject_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnStyleInsertVariableData_ProvideIcons(UtilityButtonBar *control);
    void btnStyleInsertVariableData_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnStyleInsertAddressDataTo_ProvideIcons(UtilityButtonBar *control);
    void btnStyleInsertAddressDataTo_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    void txtMessageVisualHTML_TextChange(TextAreaUndo *control);
    void txtMessageVisualHTML_SelChange(TextAreaUndo *control);
    void txtMessageVisualHTML_LostFocus(TextAreaUndo *control);
    void txtMessageVisualHTML_GotFocus(TextAreaUndo *control);
    PictureTVXPtr btnStyleTextSize_ProvideIcons(UtilityButtonBar *control);
    void btnStyleTextSize_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnStyleTextColor_ProvideIcons(UtilityButtonBar *control);
    void btnStyleTextColor_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    void btnStyleBoldHTML_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    void btnStyleItalicHTML_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    void btnStyleUnderlineHTML_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnStyleTextSizeHTML_ProvideIcons(UtilityButtonBar *control);
    void btnStyleTextSizeHTML_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnStyleTextColorHTML_ProvideIcons(UtilityButtonBar *control);
    void btnStyleTextColorHTML_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnStyleAlignLeftHTML_ProvideIcons(UtilityButtonBar *control);
    void btnStyleAlignLeftHTML_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnStyleAlignCenterHTML_ProvideIcons(UtilityButtonBar *control);
    void btnStyleAlignCenterHTML_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnStyleAlignRightHTML_ProvideIcons(UtilityButtonBar *control);
    void btnStyleAlignRightHTML_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnStyleInsertAddressDataFromHTML_ProvideIcons(UtilityButtonBar *control);
    void btnStyleInsertAddressDataFromHTML_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnStyleInsertVariableDataHTML_ProvideIcons(UtilityButtonBar *control);
    void btnStyleInsertVariableDataHTML_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnStyleInsertDateObjectHTML_ProvideIcons(UtilityButtonBar *control);
    void btnStyleInsertDateObjectHTML_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnStyleInsertImageHTML_ProvideIcons(UtilityButtonBar *control);
    void btnStyleInsertImageHTML_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnStyleInsertLinkHTML_ProvideIcons(UtilityButtonBar *control);
    void btnStyleInsertLinkHTML_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    void txtMessageCodedHTML_TextChange(TextAreaUndo *control);
    PictureTVXPtr btnStyleSetBackgroundColorHTML_ProvideIcons(UtilityButtonBar *control);
    void btnStyleSetBackgroundColorHTML_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnStyleInsertAddressDataToPlain_ProvideIcons(UtilityButtonBar *control);
    void btnStyleInsertAddressDataToPlain_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnStyleInsertVariableDataPlain_ProvideIcons(UtilityButtonBar *control);
    void btnStyleInsertVariableDataPlain_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnStyleInsertDateObjectPlain_ProvideIcons(UtilityButtonBar *control);
    void btnStyleInsertDateObjectPlain_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    void txtMessagePlainText_TextChange(TextAreaUndo *control);
    PictureTVXPtr btnStyleInsertAddressDataFrom_ProvideIcons(UtilityButtonBar *control);
    void btnStyleInsertAddressDataFrom_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnStyleInsertAddressDataToHTML_ProvideIcons(UtilityButtonBar *control);
    void btnStyleInsertAddressDataToHTML_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnStyleInsertAddressDataFromPlain_ProvideIcons(UtilityButtonBar *control);
    void btnStyleInsertAddressDataFromPlain_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    void cvsAttachmentsAdd_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr cvsAttachmentsAdd_ProvideIcons(UtilityButtonBar *control);
    PictureTVXPtr cvsAttachmentsRemove_ProvideIcons(UtilityButtonBar *control);
    void cvsAttachmentsRemove_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    void btnAttachmentsRemoveBroken_Action(TexturedButtonTVX *control, qint32 x, qint32 y);
    void lstMessageAttachments_Open(SidebarListbox *control);
    void lstMessageAttachments_DropObject(SidebarListbox *control, const QStringList &files);
    void lstMessageAttachments_Change(SidebarListbox *control);
    bool lstMessageAttachments_KeyDown(SidebarListbox *control, const QString &key);
    bool lstMessageAttachments_DragReorderRows(SidebarListbox *control, qint32 newPosition, qint32 parentRow);
    void radAttachmentMode_Action(fw::RadioButton *control);
    void txtCC_TextChange(TextFieldUndo *control);
    void txtReplyTo_TextChange(TextFieldUndo *control);
    void cvsIconPriority_Open(CanvasTVX *control);
    void popPriority_Change(PopupMenuTVX *control);
    void popType_Change(PopupMenuTVX *control);
    void cvsIconType_Open(CanvasTVX *control);
    void txtBCC_TextChange(TextFieldUndo *control);
    void txtReturnReceipt_TextChange(TextFieldUndo *control);
    void txtReturnPath_TextChange(TextFieldUndo *control);
    void lstAdditionalHeaders_Change(SidebarListbox *control);
    bool lstAdditionalHeaders_KeyDown(SidebarListbox *control, const QString &key);
    void lstAdditionalHeaders_CellAction(SidebarListbox *control, qint32 row, qint32 column);
    bool lstAdditionalHeaders_CellTextPaint(SidebarListbox *control, Graphics &g, qint32 row, qint32 column, qint32 x,
                                            qint32 y);
    bool lstAdditionalHeaders_DragReorderRows(SidebarListbox *control, qint32 newPosition, qint32 parentRow);
    PictureTVXPtr btnHeaderRemove_ProvideIcons(UtilityButtonBar *control);
    void btnHeaderRemove_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    void btnHeaderEdit_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnHeaderEdit_ProvideIcons(UtilityButtonBar *control);
    void btnHeaderAdd_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnHeaderAdd_ProvideIcons(UtilityButtonBar *control);
    void lstAddressLists_Change(SidebarListbox *control);
    bool lstAddressLists_KeyDown(SidebarListbox *control, const QString &key);
    void lstAddressLists_DoubleClick(SidebarListbox *control);
    bool lstAddressLists_DragReorderRows(SidebarListbox *control, qint32 newPosition, qint32 parentRow);
    void btnAddressListsCreate_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnAddressListsCreate_ProvideIcons(UtilityButtonBar *control);
    PictureTVXPtr btnAddressListsEdit_ProvideIcons(UtilityButtonBar *control);
    void btnAddressListsEdit_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnAddressListsDelete_ProvideIcons(UtilityButtonBar *control);
    void btnAddressListsDelete_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    bool barAddressListRecordSearch_PopulateDropDown(BlueSearchBar *control, QMenu *&menu);
    void barAddressListRecordSearch_SearchBegin(BlueSearchBar *control, const QString &text);
    void lstAddressList_Records_Change(SidebarListbox *control);
    bool lstAddressList_Records_KeyDown(SidebarListbox *control, const QString &key);
    bool lstAddressList_Records_CellBackgroundPaint(SidebarListbox *control, Graphics &g, qint32 row, qint32 column);
    void lstAddressList_Records_DoubleClick(SidebarListbox *control);
    void btnAddressListRecord_Create_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnAddressListRecord_Create_ProvideIcons(UtilityButtonBar *control);
    void btnAddressListRecord_Edit_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnAddressListRecord_Edit_ProvideIcons(UtilityButtonBar *control);
    void btnAddressListRecord_Delete_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnAddressListRecord_Delete_ProvideIcons(UtilityButtonBar *control);
    PictureTVXPtr btnAddressListRecord_Menu_ProvideIcons(UtilityButtonBar *control);
    void btnAddressListRecord_Menu_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnAddressListRecord_Import_ProvideIcons(UtilityButtonBar *control);
    void btnAddressListRecord_Import_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnAddressListRecord_Export_ProvideIcons(UtilityButtonBar *control);
    void btnAddressListRecord_Export_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    void btnVariableListsCreate_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnVariableListsCreate_ProvideIcons(UtilityButtonBar *control);
    void btnVariableListsEdit_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnVariableListsEdit_ProvideIcons(UtilityButtonBar *control);
    void btnVariableListsDelete_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnVariableListsDelete_ProvideIcons(UtilityButtonBar *control);
    void btnVariableListRecord_Create_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnVariableListRecord_Create_ProvideIcons(UtilityButtonBar *control);
    void btnVariableListRecord_Edit_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnVariableListRecord_Edit_ProvideIcons(UtilityButtonBar *control);
    void btnVariableListRecord_Delete_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnVariableListRecord_Delete_ProvideIcons(UtilityButtonBar *control);
    PictureTVXPtr btnVariableListRecord_Import_ProvideIcons(UtilityButtonBar *control);
    void btnVariableListRecord_Import_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr btnVariableListRecord_Export_ProvideIcons(UtilityButtonBar *control);
    void btnVariableListRecord_Export_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    void lstVariableLists_Change(SidebarListbox *control);
    bool lstVariableLists_KeyDown(SidebarListbox *control, const QString &key);
    void lstVariableLists_DoubleClick(SidebarListbox *control);
    bool lstVariableLists_DragReorderRows(SidebarListbox *control, qint32 newPosition, qint32 parentRow);
    void lstVariableList_Records_Change(SidebarListbox *control);
    bool lstVariableList_Records_KeyDown(SidebarListbox *control, const QString &key);
    void lstVariableList_Records_DoubleClick(SidebarListbox *control);
    void barVariableListRecordSearch_SearchBegin(BlueSearchBar *control, const QString &text);
    PictureTVXPtr cvsAttachmentsReveal_ProvideIcons(UtilityButtonBar *control);
    void cvsAttachmentsReveal_Action(UtilityButtonBar *control, qint32 x, qint32 y);
    PictureTVXPtr lstDeliver_GetCustomRowIcon(SidebarListbox *control, qint32 row);
    void lstDeliver_Change(SidebarListbox *control);
    void cmbSMTPServer_Change(ComboBoxUndo *control);
    void cmbSMTPServer_TextChanged(ComboBoxUndo *control);
    void txtSMTPUsername_TextChange(TextFieldUndo *control);
    void txtSMTPPort_TextChange(TextFieldUndo *control);
    void txtSMTPPassword_TextChange(TextFieldUndo *control);
    void popSMTPEncryption_Change(PopupMenuTVX *control);
    void txtPOP3Port_TextChange(TextFieldUndo *control);
    void cmbPOP3Server_TextChanged(ComboBoxUndo *control);
    void cmbPOP3Server_Change(ComboBoxUndo *control);
    void txtPOP3Password_TextChange(TextFieldUndo *control);
    void popPOP3Encryption_Change(PopupMenuTVX *control);
    void txtPOP3Username_TextChange(TextFieldUndo *control);
    void txtMailScopeRangeStart_TextChange(TextFieldUndo *control);
    void chkMailScopeRangeLimit_Action(fw::CheckBox *control);
    void cvsIconMailingScope_Open(CanvasTVX *control);
    void chkMailScopeStatusFilter_Action(fw::CheckBox *control);
    void txtMailScopeRangeEnd_TextChange(TextFieldUndo *control);
    void chkMailScopeRangeUnlimitedEnd_Action(fw::CheckBox *control);
    void cmbMailScopeStatusFilter_TextChanged(ComboBoxUndo *control);
    void cvsIconMailingPOP3_Open(CanvasTVX *control);
    void cvsIconMailingSMTP_Open(CanvasTVX *control);
    void cvsIconImportantNotice_Open(CanvasTVX *control);
    void btnDeliverMail_Action(TexturedButtonTVX *control, qint32 x, qint32 y);
    void chkMailingScopeLimitMsgsPerSMTPConnection_Action(fw::CheckBox *control);
    void txtMailingScopeMsgsPerSMTPConnection_TextChange(TextFieldUndo *control);
    void txtMailingPauseBeforeNextConnection_TextChange(TextFieldUndo *control);
    void chkMailingPauseBeforeNextConnection_Action(fw::CheckBox *control);
    void cvsIconAdditional_Open(CanvasTVX *control);
    void chkSupportUTF8_Action(fw::CheckBox *control);
    void xToolbar_Action(CrossToolbarTVX *control, const CrossToolbarItemPtr &item);
    void tmrLoadAddressListRecords_Action(Timer *control);
    void tmrLoadVariableListRecords_Action(Timer *control);

private:
    // ---- construction (wndMessageLayout.cpp)
    void Layout();
    void CreateControls();
    void createStep(int step);
    QHash<QString, LayoutEvents::Handler> eventHandlers();
    void AddMenuHandlers();
    void openControls();

    // ---- view, lists and frame
    void SetCurrentMessageViewMode(qint32 mode);
    void SetCurrentSenderList(qint32 uid);
    void SetCurrentRecipientList(qint32 uid);
    void ToolbarMenuBarEnabler();
    void ChangeTitle(qint32 pane, bool animate, bool unused = false);
    void InitialPrepareWindow();
    void BeginDelivery();
    void listChooserMenu(qint32 current, qint32 x, qint32 y, void (wndMessage::*choose)(qint32));
    void fillControls(const MessageDocument &document);
    // Rows of lstMessageAttachments for the references, which must resolve
    // to a readable file.
    void fillAttachmentRows(const QList<SmartFolderItemRef> &attachments);
    // A document opened without attachments whose files are gone says so,
    // once, so it never goes out without them unnoticed.
    void tellOfBrokenAttachments(qsizetype count);
    // "1 attachment was broken..." or "N attachments were broken...".
    static QString brokenAttachmentsText(qsizetype count);
    // Words of its document's journal the window does not hold (a delivery
    // the program never finished, one never saved, another copy's), and
    // those put off under a name the window had before: the user is told
    // what they are and chooses. False when the user put the choice off
    // (Cancel); the words then wait, and Deliver asks again.
    bool offerDeliveryJournal(bool beforeDelivery);
    // The runs whose words the window holds (applied, or given by its own
    // runs) leave the journal of the file saved, once the save has put the
    // words into it and the file and its folder have reached the disk. A
    // run's words record mail that went out, not an edit: "Don't Save"
    // keeps them, and a save under another name leaves them in the first
    // file's journal, which that file still lacks, so the next Deliver or
    // opening there offers them. Runs whose journal cannot be rewritten
    // stay held, for the next save.
    void dropHeldJournal(const QString &savedPath);
    JournalAnswer askAboutJournal(const QString &text, const QString &explanation, const QString &details);
    // The save dialog of Save and Save As; nil when cancelled.
    FolderItem chooseSaveFile(const QString &title);
    // The folder of the window's file, where its file dialogs start; nil
    // for a document never saved.
    FolderItem documentFolder() const;
    // Closes the windows opened on this one; false when one stays open.
    bool closeChildWindows();
    QMessageBox::StandardButton askToSaveChanges();
    void placeWindow();
    void markChanged();
    void refreshContentSize();
    // The content's size limits while a pane shows (wndMessagePanes.cpp).
    struct PaneLimits
    {
        QSize minimum;
        QSize maximum;
    };
    PaneLimits paneLimits(qint32 pane) const;
    void applyLimits(const PaneLimits &limits);

    // ---- the list pages
    // Reloads the record table; a search reuses the list's search texts.
    void reloadAddressRecords(bool listChanged);
    void reloadVariableRecords(bool listChanged);
    QString addressCell(int row, int column) const;
    int addressCellLength(int row, int column) const;
    QVariant addressRowTag(int row) const;
    // The tags of the selected rows, from the last row to the first.
    static QList<qint32> selectedTags(SidebarListbox *table);
    void openChildWindow(MessageChildWindowKind kind, bool addressListMode);
    // The record tools: the menu, and the operation of the item chosen.
    void showRecordTools();
    bool runRecordTool(const QString &tag, const QString &status);
    void stopAddressLoader();
    void stopVariableLoader();

    // ---- the attachments: one row per file, its reference as the tag.
    void addAttachmentRow(const FolderItem &file);
    // The row and the list's columns after an addition: the last row is the
    // one selected, and the document has changed.
    void finishAddingAttachments();

    // ---- the composition editors
    // Gives the editor the focus when it has lost it, puts its saved
    // selection back and replaces it with the text: one step to undo.
    void insertIntoEditor(TextAreaUndo *editor, const QString &text);
    // The menu of the entries at the mouse; the chosen entry's token goes
    // to the insertion. A dismissed menu changes nothing.
    void chooseInsertion(TextAreaUndo *editor, const QList<InsertTexts::MenuEntry> &entries,
                         void (wndMessage::*insert)(const QString &token));
    void chooseAddressData(TextAreaUndo *editor, bool recipient, void (wndMessage::*insert)(const QString &token));
    void insertVariable(TextAreaUndo *editor);
    void insertLink(TextAreaUndo *editor, bool coded);
    void insertImage(TextAreaUndo *editor, bool coded);
    void wrapCodedSelection(const StyleCommands::Wrapper &wrapper, bool focusFirst);
    void focusEditor(TextAreaUndo *editor);

    // ---- the server choices (wndMessageDeliver.cpp)
    void chooseServer(ComboBoxUndo *box, TextFieldUndo *port, TextFieldUndo *username, TextFieldUndo *password,
                      PopupMenuTVX *encryption, const QString &defaultPort);

    qint32 CurrentRecipientListID = 0;
    qint32 CurrentSenderListID = 0;
    bool assigning_values = false;
    // The question the window has open: while it is, the window stays open.
    QPointer<QWidget> wMsg;
    bool initial_setup = false;
    // The record filters of the two list pages.
    RecordFilterPane xThreadLoadAddressListRecords;
    RecordFilterPane xThreadLoadVariableListRecords;
    bool VariableListFirstLoad = false;
    bool AddressListFirstLoad = false;
    // The rows of the two record tables.
    AddressTableRows m_addressRows;
    ValueTableRows m_valueRows;

    QHash<QString, std::function<bool()>> m_menuHandlers;
    bool m_beingPlaced = false;
    // Attachments of the opened document left out as their files are gone.
    qsizetype m_brokenAttachments = 0;
    // The window was filled from its file: a journal of it is offered once
    // the window is on screen.
    bool m_offerJournal = false;
    // Journal runs, by the canonical path of the document whose journal
    // holds them.
    using JournalRuns = QHash<QString, QSet<QString>>;
    // Runs offered and put off: Deliver offers them first, whatever name
    // the window has by then, and no save removes them.
    JournalRuns m_waitingRuns;
    // Their documents in the order the window first put runs of each off:
    // the order of the names it had, so the order of their runs.
    QStringList m_waitingOrder;
    // The runs whose words the window holds (see dropHeldJournal).
    JournalRuns m_heldRuns;
    // The plain and coded bodies as the opened document holds them.
    StoredBodyText m_storedPlainText;
    StoredBodyText m_storedCodedHTML;
    // Counts pane switches, so that a resize that finishes late shows its
    // pane only when no other switch came after it.
    quint64 m_paneSwitch = 0;
    // The pane last chosen, whose page shows once a resize has finished.
    qint32 m_pane = 0;
    // The resize between two panes while it runs.
    std::weak_ptr<AKMoveTask> m_resize;
};

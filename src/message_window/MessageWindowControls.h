// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/gui/Timer.h"
#include "ui/bars/BlueSearchBar.h"
#include "ui/bars/PopupCanvasTVX.h"
#include "ui/bars/TexturedButtonTVX.h"
#include "ui/bars/UtilityButtonBar.h"
#include "ui/layout/CheckBox.h"
#include "ui/layout/Label.h"
#include "ui/layout/PagePanel.h"
#include "ui/layout/ProgressWheel.h"
#include "ui/layout/RadioButton.h"
#include "ui/layout/ScrollBar.h"
#include "ui/layout/Separator.h"
#include "ui/services/AlertCanvas.h"
#include "ui/services/CanvasTVX.h"
#include "ui/services/CoreBasicUIServices.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/text/ComboBoxUndo.h"
#include "ui/text/PopupMenuTVX.h"
#include "ui/text/TextAreaUndo.h"
#include "ui/text/TextFieldUndo.h"
#include "ui/windows/ControlRegistry.h"
#include "ui/windows/CrossToolbarTVX.h"
#include "ui/windows/NSToolbarTVX.h"

// The message window's controls, one accessor for each name in the order
// the window first makes them, typed to the control's class; a control set
// takes the member's index. Other windows reach the message window's
// controls only through these. An accessor answers nullptr while the
// window has no such control.
class MessageWindowControls
{
public:
    // Holds only a reference to the registry and owns nothing, so the registry must outlive this
    // object. Every accessor asks the registry again, so a control made or removed after
    // construction is found, or answers nullptr, on the next call without rebuilding this object.
    explicit MessageWindowControls(const ControlRegistry &registry) : m_registry(registry) {}

    // Each accessor repeats the lookup by name and the cast on every call and caches nothing. A
    // caller may keep the returned pointer across a few uses, but should ask again rather than
    // hold it while the window could lose that control.
    TimerChangePaneCheck *tmrChangePaneCheck() const { return ctl<TimerChangePaneCheck>(u"tmrChangePaneCheck"); }
    // panMain and the later panViewMode and panDeliver are all fw::PagePanel. They are told apart
    // only by the name passed to the lookup.
    fw::PagePanel *panMain() const { return ctl<fw::PagePanel>(u"panMain"); }
    fw::CheckBox *chkIncludePlainText() const { return ctl<fw::CheckBox>(u"chkIncludePlainText"); }
    // The indexed accessors pass the caller's index straight to the registry. The unindexed ones
    // pass ControlRegistry::NoIndex through the default argument of ctl.
    fw::Label *lblBigInfo(qint32 index) const { return ctl<fw::Label>(u"lblBigInfo", index); }
    // A radio button set looked up by member index, like lblBigInfo, sepMain, lblSmallInfo and
    // radAttachmentMode. An index with no member answers nullptr, as any failed lookup does.
    fw::RadioButton *radStyledMode(qint32 index) const { return ctl<fw::RadioButton>(u"radStyledMode", index); }
    fw::CheckBox *chkIncludeStyledText() const { return ctl<fw::CheckBox>(u"chkIncludeStyledText"); }
    // The two address pickers are PopupCanvasTVX, while popPriority, popType and the encryption
    // pickers are PopupMenuTVX. Because qobject_cast checks the object's real class, asking for
    // one under the other's type answers nullptr.
    PopupCanvasTVX *popRecipientList() const { return ctl<PopupCanvasTVX>(u"popRecipientList"); }
    PopupCanvasTVX *popSenderList() const { return ctl<PopupCanvasTVX>(u"popSenderList"); }
    fw::CheckBox *chkRandomSender() const { return ctl<fw::CheckBox>(u"chkRandomSender"); }
    fw::Separator *sepMain(qint32 index) const { return ctl<fw::Separator>(u"sepMain", index); }
    fw::Label *lblSmallInfo(qint32 index) const { return ctl<fw::Label>(u"lblSmallInfo", index); }
    TextFieldUndo *txtSubject() const { return ctl<TextFieldUndo>(u"txtSubject"); }
    PopupCanvasTVX *popViewMode() const { return ctl<PopupCanvasTVX>(u"popViewMode"); }
    // The icon canvases are plain CanvasTVX. The only alert canvases are btnHeaderAlert and
    // cvsAlertUTF8, which are looked up as AlertCanvas instead.
    CanvasTVX *cvsIconMessageFormat() const { return ctl<CanvasTVX>(u"cvsIconMessageFormat"); }
    CanvasTVX *cvsIconAddressing() const { return ctl<CanvasTVX>(u"cvsIconAddressing"); }
    CanvasTVX *cvsIconSubject() const { return ctl<CanvasTVX>(u"cvsIconSubject"); }
    CanvasTVX *cvsIconMessage() const { return ctl<CanvasTVX>(u"cvsIconMessage"); }
    fw::PagePanel *panViewMode() const { return ctl<fw::PagePanel>(u"panViewMode"); }
    // The styled editor's buttons have no suffix. The coded-HTML editor's counterparts end in HTML
    // and the plain editor's in Plain. One kind of button is therefore up to three separate
    // controls, each fetched by its own name.
    UtilityButtonBar *btnStyleBold() const { return ctl<UtilityButtonBar>(u"btnStyleBold"); }
    UtilityButtonBar *btnStyleItalic() const { return ctl<UtilityButtonBar>(u"btnStyleItalic"); }
    UtilityButtonBar *btnStyleUnderline() const { return ctl<UtilityButtonBar>(u"btnStyleUnderline"); }
    UtilityButtonBar *btnStyleInsertLink() const { return ctl<UtilityButtonBar>(u"btnStyleInsertLink"); }
    UtilityButtonBar *btnStyleInsertImage() const { return ctl<UtilityButtonBar>(u"btnStyleInsertImage"); }
    UtilityButtonBar *btnStyleSetBackgroundColor() const
    {
        return ctl<UtilityButtonBar>(u"btnStyleSetBackgroundColor");
    }
    UtilityButtonBar *btnStyleAlignLeft() const { return ctl<UtilityButtonBar>(u"btnStyleAlignLeft"); }
    UtilityButtonBar *btnStyleAlignCenter() const { return ctl<UtilityButtonBar>(u"btnStyleAlignCenter"); }
    UtilityButtonBar *btnStyleAlignRight() const { return ctl<UtilityButtonBar>(u"btnStyleAlignRight"); }
    UtilityButtonBar *btnStyleInsertDateObject() const { return ctl<UtilityButtonBar>(u"btnStyleInsertDateObject"); }
    UtilityButtonBar *btnStyleInsertVariableData() const
    {
        return ctl<UtilityButtonBar>(u"btnStyleInsertVariableData");
    }
    UtilityButtonBar *btnStyleInsertAddressDataTo() const
    {
        return ctl<UtilityButtonBar>(u"btnStyleInsertAddressDataTo");
    }
    UtilityButtonBar *btnStyleDivider() const { return ctl<UtilityButtonBar>(u"btnStyleDivider"); }
    // The styled editor's text area and its horizontal scroll bar are two registered controls.
    // Neither accessor reaches the other through the first one.
    TextAreaUndo *txtMessageVisualHTML() const { return ctl<TextAreaUndo>(u"txtMessageVisualHTML"); }
    fw::ScrollBar *scrollHorizVisualHTML() const { return ctl<fw::ScrollBar>(u"scrollHorizVisualHTML"); }
    UtilityButtonBar *btnStyleTextSize() const { return ctl<UtilityButtonBar>(u"btnStyleTextSize"); }
    UtilityButtonBar *btnStyleTextColor() const { return ctl<UtilityButtonBar>(u"btnStyleTextColor"); }
    UtilityButtonBar *btnStyleBoldHTML() const { return ctl<UtilityButtonBar>(u"btnStyleBoldHTML"); }
    UtilityButtonBar *btnStyleItalicHTML() const { return ctl<UtilityButtonBar>(u"btnStyleItalicHTML"); }
    UtilityButtonBar *btnStyleUnderlineHTML() const { return ctl<UtilityButtonBar>(u"btnStyleUnderlineHTML"); }
    UtilityButtonBar *btnStyleTextSizeHTML() const { return ctl<UtilityButtonBar>(u"btnStyleTextSizeHTML"); }
    UtilityButtonBar *btnStyleTextColorHTML() const { return ctl<UtilityButtonBar>(u"btnStyleTextColorHTML"); }
    UtilityButtonBar *btnStyleAlignLeftHTML() const { return ctl<UtilityButtonBar>(u"btnStyleAlignLeftHTML"); }
    UtilityButtonBar *btnStyleAlignCenterHTML() const { return ctl<UtilityButtonBar>(u"btnStyleAlignCenterHTML"); }
    UtilityButtonBar *btnStyleAlignRightHTML() const { return ctl<UtilityButtonBar>(u"btnStyleAlignRightHTML"); }
    UtilityButtonBar *btnStyleInsertAddressDataFromHTML() const
    {
        return ctl<UtilityButtonBar>(u"btnStyleInsertAddressDataFromHTML");
    }
    UtilityButtonBar *btnStyleInsertVariableDataHTML() const
    {
        return ctl<UtilityButtonBar>(u"btnStyleInsertVariableDataHTML");
    }
    UtilityButtonBar *btnStyleInsertDateObjectHTML() const
    {
        return ctl<UtilityButtonBar>(u"btnStyleInsertDateObjectHTML");
    }
    UtilityButtonBar *btnStyleInsertImageHTML() const { return ctl<UtilityButtonBar>(u"btnStyleInsertImageHTML"); }
    UtilityButtonBar *btnStyleInsertLinkHTML() const { return ctl<UtilityButtonBar>(u"btnStyleInsertLinkHTML"); }
    // The coded-HTML body editor. Its buttons surround this accessor in creation order rather than
    // forming one block.
    TextAreaUndo *txtMessageCodedHTML() const { return ctl<TextAreaUndo>(u"txtMessageCodedHTML"); }
    UtilityButtonBar *btnStyleSetBackgroundColorHTML() const
    {
        return ctl<UtilityButtonBar>(u"btnStyleSetBackgroundColorHTML");
    }
    UtilityButtonBar *btnStyleInsertAddressDataToPlain() const
    {
        return ctl<UtilityButtonBar>(u"btnStyleInsertAddressDataToPlain");
    }
    UtilityButtonBar *btnStyleInsertVariableDataPlain() const
    {
        return ctl<UtilityButtonBar>(u"btnStyleInsertVariableDataPlain");
    }
    UtilityButtonBar *btnStyleInsertDateObjectPlain() const
    {
        return ctl<UtilityButtonBar>(u"btnStyleInsertDateObjectPlain");
    }
    // The plain body editor, paired with scrollHorizPlainText just as the styled editor is paired
    // with scrollHorizVisualHTML.
    TextAreaUndo *txtMessagePlainText() const { return ctl<TextAreaUndo>(u"txtMessagePlainText"); }
    fw::ScrollBar *scrollHorizPlainText() const { return ctl<fw::ScrollBar>(u"scrollHorizPlainText"); }
    // The HTML and plain divider buttons follow the plain text area here because the order tracks
    // creation, not where the buttons sit on screen.
    UtilityButtonBar *btnStyleDividerHTML() const { return ctl<UtilityButtonBar>(u"btnStyleDividerHTML"); }
    UtilityButtonBar *btnStyleDividerPlain() const { return ctl<UtilityButtonBar>(u"btnStyleDividerPlain"); }
    UtilityButtonBar *btnStyleInsertAddressDataFrom() const
    {
        return ctl<UtilityButtonBar>(u"btnStyleInsertAddressDataFrom");
    }
    UtilityButtonBar *btnStyleInsertAddressDataToHTML() const
    {
        return ctl<UtilityButtonBar>(u"btnStyleInsertAddressDataToHTML");
    }
    UtilityButtonBar *btnStyleInsertAddressDataFromPlain() const
    {
        return ctl<UtilityButtonBar>(u"btnStyleInsertAddressDataFromPlain");
    }
    // These carry the cvs prefix but are cast to UtilityButtonBar. The template argument, not the
    // prefix, decides which class the found control must have.
    UtilityButtonBar *cvsAttachmentsAdd() const { return ctl<UtilityButtonBar>(u"cvsAttachmentsAdd"); }
    UtilityButtonBar *cvsAttachmentsRemove() const { return ctl<UtilityButtonBar>(u"cvsAttachmentsRemove"); }
    UtilityButtonBar *cvsAttachmentsBar() const { return ctl<UtilityButtonBar>(u"cvsAttachmentsBar"); }
    // A TexturedButtonTVX, like btnDeliverMail. Every other button-like accessor here answers a
    // UtilityButtonBar.
    TexturedButtonTVX *btnAttachmentsRemoveBroken() const
    {
        return ctl<TexturedButtonTVX>(u"btnAttachmentsRemoveBroken");
    }
    SidebarListbox *lstMessageAttachments() const { return ctl<SidebarListbox>(u"lstMessageAttachments"); }
    fw::RadioButton *radAttachmentMode(qint32 index) const { return ctl<fw::RadioButton>(u"radAttachmentMode", index); }
    TextFieldUndo *txtCC() const { return ctl<TextFieldUndo>(u"txtCC"); }
    TextFieldUndo *txtReplyTo() const { return ctl<TextFieldUndo>(u"txtReplyTo"); }
    CanvasTVX *cvsIconPriority() const { return ctl<CanvasTVX>(u"cvsIconPriority"); }
    PopupMenuTVX *popPriority() const { return ctl<PopupMenuTVX>(u"popPriority"); }
    PopupMenuTVX *popType() const { return ctl<PopupMenuTVX>(u"popType"); }
    CanvasTVX *cvsIconType() const { return ctl<CanvasTVX>(u"cvsIconType"); }
    TextFieldUndo *txtBCC() const { return ctl<TextFieldUndo>(u"txtBCC"); }
    TextFieldUndo *txtReturnReceipt() const { return ctl<TextFieldUndo>(u"txtReturnReceipt"); }
    TextFieldUndo *txtReturnPath() const { return ctl<TextFieldUndo>(u"txtReturnPath"); }
    // The additional-headers list is a SidebarListbox with its own utility bar and add, edit and
    // remove buttons, each registered under its own name.
    SidebarListbox *lstAdditionalHeaders() const { return ctl<SidebarListbox>(u"lstAdditionalHeaders"); }
    UtilityButtonBar *btnHeadersUtilBar() const { return ctl<UtilityButtonBar>(u"btnHeadersUtilBar"); }
    UtilityButtonBar *btnHeaderRemove() const { return ctl<UtilityButtonBar>(u"btnHeaderRemove"); }
    UtilityButtonBar *btnHeaderEdit() const { return ctl<UtilityButtonBar>(u"btnHeaderEdit"); }
    UtilityButtonBar *btnHeaderAdd() const { return ctl<UtilityButtonBar>(u"btnHeaderAdd"); }
    // Named with the btn prefix, yet it is requested as an AlertCanvas. A control of another class
    // under this name would answer nullptr.
    AlertCanvas *btnHeaderAlert() const { return ctl<AlertCanvas>(u"btnHeaderAlert"); }
    fw::Label *lblFalsifyHeaders() const { return ctl<fw::Label>(u"lblFalsifyHeaders"); }
    SidebarListbox *lstAddressLists() const { return ctl<SidebarListbox>(u"lstAddressLists"); }
    UtilityButtonBar *btnAddressListsCreate() const { return ctl<UtilityButtonBar>(u"btnAddressListsCreate"); }
    UtilityButtonBar *btnAddressListsEdit() const { return ctl<UtilityButtonBar>(u"btnAddressListsEdit"); }
    UtilityButtonBar *btnAddressListsDelete() const { return ctl<UtilityButtonBar>(u"btnAddressListsDelete"); }
    UtilityButtonBar *cvsAddressListsBar() const { return ctl<UtilityButtonBar>(u"cvsAddressListsBar"); }
    // The record search bars are BlueSearchBar. The address and the variable page each have their
    // own, next to their record list and loading wheel.
    BlueSearchBar *barAddressListRecordSearch() const { return ctl<BlueSearchBar>(u"barAddressListRecordSearch"); }
    SidebarListbox *lstAddressList_Records() const { return ctl<SidebarListbox>(u"lstAddressList_Records"); }
    UtilityButtonBar *cvsBookStatusBar() const { return ctl<UtilityButtonBar>(u"cvsBookStatusBar"); }
    // A progress wheel for the address page; the variable page has its own in
    // arwVariableListLoading.
    fw::ProgressWheel *arwAddressListLoading() const { return ctl<fw::ProgressWheel>(u"arwAddressListLoading"); }
    UtilityButtonBar *btnAddressListRecord_Create() const
    {
        return ctl<UtilityButtonBar>(u"btnAddressListRecord_Create");
    }
    UtilityButtonBar *btnAddressListRecord_Edit() const { return ctl<UtilityButtonBar>(u"btnAddressListRecord_Edit"); }
    UtilityButtonBar *btnAddressListRecord_Delete() const
    {
        return ctl<UtilityButtonBar>(u"btnAddressListRecord_Delete");
    }
    UtilityButtonBar *btnAddressListRecord_Menu() const { return ctl<UtilityButtonBar>(u"btnAddressListRecord_Menu"); }
    UtilityButtonBar *btnAddressListRecord_Import() const
    {
        return ctl<UtilityButtonBar>(u"btnAddressListRecord_Import");
    }
    UtilityButtonBar *btnAddressListRecord_Export() const
    {
        return ctl<UtilityButtonBar>(u"btnAddressListRecord_Export");
    }
    // The variable-list buttons mirror the address-list ones with one exception: there is no
    // btnVariableListRecord_Menu counterpart to btnAddressListRecord_Menu.
    UtilityButtonBar *btnVariableListsCreate() const { return ctl<UtilityButtonBar>(u"btnVariableListsCreate"); }
    UtilityButtonBar *btnVariableListsEdit() const { return ctl<UtilityButtonBar>(u"btnVariableListsEdit"); }
    UtilityButtonBar *btnVariableListsDelete() const { return ctl<UtilityButtonBar>(u"btnVariableListsDelete"); }
    UtilityButtonBar *cvsVariableListsBar() const { return ctl<UtilityButtonBar>(u"cvsVariableListsBar"); }
    UtilityButtonBar *btnVariableListRecord_Create() const
    {
        return ctl<UtilityButtonBar>(u"btnVariableListRecord_Create");
    }
    UtilityButtonBar *btnVariableListRecord_Edit() const
    {
        return ctl<UtilityButtonBar>(u"btnVariableListRecord_Edit");
    }
    UtilityButtonBar *btnVariableListRecord_Delete() const
    {
        return ctl<UtilityButtonBar>(u"btnVariableListRecord_Delete");
    }
    UtilityButtonBar *btnVariableListRecord_Import() const
    {
        return ctl<UtilityButtonBar>(u"btnVariableListRecord_Import");
    }
    UtilityButtonBar *btnVariableListRecord_Export() const
    {
        return ctl<UtilityButtonBar>(u"btnVariableListRecord_Export");
    }
    SidebarListbox *lstVariableLists() const { return ctl<SidebarListbox>(u"lstVariableLists"); }
    SidebarListbox *lstVariableList_Records() const { return ctl<SidebarListbox>(u"lstVariableList_Records"); }
    BlueSearchBar *barVariableListRecordSearch() const { return ctl<BlueSearchBar>(u"barVariableListRecordSearch"); }
    UtilityButtonBar *cvsVariableStatusBar() const { return ctl<UtilityButtonBar>(u"cvsVariableStatusBar"); }
    fw::ProgressWheel *arwVariableListLoading() const { return ctl<fw::ProgressWheel>(u"arwVariableListLoading"); }
    UtilityButtonBar *cvsAttachmentsReveal() const { return ctl<UtilityButtonBar>(u"cvsAttachmentsReveal"); }
    SidebarListbox *lstDeliver() const { return ctl<SidebarListbox>(u"lstDeliver"); }
    fw::PagePanel *panDeliver() const { return ctl<fw::PagePanel>(u"panDeliver"); }
    // Server fields are ComboBoxUndo, while port, user name and password are TextFieldUndo. The
    // POP3 group repeats the SMTP group's classes in a different creation order.
    ComboBoxUndo *cmbSMTPServer() const { return ctl<ComboBoxUndo>(u"cmbSMTPServer"); }
    TextFieldUndo *txtSMTPUsername() const { return ctl<TextFieldUndo>(u"txtSMTPUsername"); }
    TextFieldUndo *txtSMTPPort() const { return ctl<TextFieldUndo>(u"txtSMTPPort"); }
    TextFieldUndo *txtSMTPPassword() const { return ctl<TextFieldUndo>(u"txtSMTPPassword"); }
    PopupMenuTVX *popSMTPEncryption() const { return ctl<PopupMenuTVX>(u"popSMTPEncryption"); }
    TextFieldUndo *txtPOP3Port() const { return ctl<TextFieldUndo>(u"txtPOP3Port"); }
    ComboBoxUndo *cmbPOP3Server() const { return ctl<ComboBoxUndo>(u"cmbPOP3Server"); }
    TextFieldUndo *txtPOP3Password() const { return ctl<TextFieldUndo>(u"txtPOP3Password"); }
    PopupMenuTVX *popPOP3Encryption() const { return ctl<PopupMenuTVX>(u"popPOP3Encryption"); }
    TextFieldUndo *txtPOP3Username() const { return ctl<TextFieldUndo>(u"txtPOP3Username"); }
    // The mailing-scope range is two text fields plus the limit and unlimited-end check boxes, all
    // found separately. Any relation between them is kept by whoever reads them, not here.
    TextFieldUndo *txtMailScopeRangeStart() const { return ctl<TextFieldUndo>(u"txtMailScopeRangeStart"); }
    fw::CheckBox *chkMailScopeRangeLimit() const { return ctl<fw::CheckBox>(u"chkMailScopeRangeLimit"); }
    CanvasTVX *cvsIconMailingScope() const { return ctl<CanvasTVX>(u"cvsIconMailingScope"); }
    fw::CheckBox *chkMailScopeStatusFilter() const { return ctl<fw::CheckBox>(u"chkMailScopeStatusFilter"); }
    TextFieldUndo *txtMailScopeRangeEnd() const { return ctl<TextFieldUndo>(u"txtMailScopeRangeEnd"); }
    fw::CheckBox *chkMailScopeRangeUnlimitedEnd() const { return ctl<fw::CheckBox>(u"chkMailScopeRangeUnlimitedEnd"); }
    ComboBoxUndo *cmbMailScopeStatusFilter() const { return ctl<ComboBoxUndo>(u"cmbMailScopeStatusFilter"); }
    CanvasTVX *cvsIconMailingPOP3() const { return ctl<CanvasTVX>(u"cvsIconMailingPOP3"); }
    CanvasTVX *cvsIconMailingSMTP() const { return ctl<CanvasTVX>(u"cvsIconMailingSMTP"); }
    CanvasTVX *cvsIconImportantNotice() const { return ctl<CanvasTVX>(u"cvsIconImportantNotice"); }
    TexturedButtonTVX *btnDeliverMail() const { return ctl<TexturedButtonTVX>(u"btnDeliverMail"); }
    fw::Label *lblLastDelivery() const { return ctl<fw::Label>(u"lblLastDelivery"); }
    fw::CheckBox *chkMailingScopeLimitMsgsPerSMTPConnection() const
    {
        return ctl<fw::CheckBox>(u"chkMailingScopeLimitMsgsPerSMTPConnection");
    }
    TextFieldUndo *txtMailingScopeMsgsPerSMTPConnection() const
    {
        return ctl<TextFieldUndo>(u"txtMailingScopeMsgsPerSMTPConnection");
    }
    TextFieldUndo *txtMailingPauseBeforeNextConnection() const
    {
        return ctl<TextFieldUndo>(u"txtMailingPauseBeforeNextConnection");
    }
    fw::CheckBox *chkMailingPauseBeforeNextConnection() const
    {
        return ctl<fw::CheckBox>(u"chkMailingPauseBeforeNextConnection");
    }
    CanvasTVX *cvsIconAdditional() const { return ctl<CanvasTVX>(u"cvsIconAdditional"); }
    AlertCanvas *cvsAlertUTF8() const { return ctl<AlertCanvas>(u"cvsAlertUTF8"); }
    fw::CheckBox *chkSupportUTF8() const { return ctl<fw::CheckBox>(u"chkSupportUTF8"); }
    // Two separately registered toolbars of different classes. Each accessor answers nullptr on
    // its own when its name is absent, so a caller cannot assume that one being present means the
    // other is.
    CrossToolbarTVX *xToolbar() const { return ctl<CrossToolbarTVX>(u"xToolbar"); }
    FWToolbarTVX *xToolbarFW() const { return ctl<FWToolbarTVX>(u"xToolbarFW"); }
    // Timers sit in the registry under names just as visible controls do, and are fetched and cast
    // the same way.
    Timer *tmrLoadAddressListRecords() const { return ctl<Timer>(u"tmrLoadAddressListRecords"); }
    Timer *tmrLoadVariableListRecords() const { return ctl<Timer>(u"tmrLoadVariableListRecords"); }

private:
    // The name becomes a QString on every call because byNameIndex takes one. qobject_cast answers
    // nullptr both for a null lookup result and for an object of another class, so a nullptr does
    // not say which happened. Control must be a QObject class for qobject_cast to work.
    template<typename Control> Control *ctl(QStringView name, qint32 index = ControlRegistry::NoIndex) const
    {
        return qobject_cast<Control *>(m_registry.byNameIndex(name.toString(), index));
    }

    // Being a reference, this member lets instances be copied but not assigned to.
    const ControlRegistry &m_registry;
};

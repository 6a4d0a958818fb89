// SPDX-License-Identifier: GPL-3.0-or-later
// The settings of the Design, Attachments and Advanced panes that only mark
// the document changed, the three choosers of the Design pane (recipient
// list, sender list, view mode) and the numbering of the document's lists.
#include "message_window/wndMessage.h"

#include "model/RecordIds.h"
#include "ui/services/ExtensionMenu.h"

#include <QCollator>
#include <QMenu>

#include <algorithm>

namespace {

// Left empty, popUp runs the menu itself. Once set through setMenuChooser, the hook receives every
// menu instead and returns the chosen action.
wndMessage::MenuChooser &menuChooser()
{
    static wndMessage::MenuChooser chooser;
    return chooser;
}

// A mode number is an index into these names. The same index selects the view-mode popup's text
// and the page of panViewMode.
const QStringList &viewModeNames()
{
    static const QStringList names = {QStringLiteral("Visual HTML"), QStringLiteral("Coded HTML"),
                                      QStringLiteral("Plain Text")};
    return names;
}

// Each entry is checkable and carries its tag as data. Only the entry whose tag equals current is
// ticked.
QAction *addChoice(QMenu &menu, const QString &text, qint32 tag, qint32 current)
{
    QAction *item = menu.addAction(text);
    item->setData(tag);
    item->setCheckable(true);
    item->setChecked(tag == current);
    return item;
}

} // namespace

wndMessage::MenuChooser wndMessage::setMenuChooser(MenuChooser chooser)
{
    // The earlier hook is handed back so the caller can put it back afterwards.
    return std::exchange(menuChooser(), std::move(chooser));
}

QAction *wndMessage::popUp(QMenu &menu, const QPoint &at)
{
    if (menuChooser())
        return menuChooser()(&menu, at);
    // Returns nullptr when the menu is dismissed, and callers then change nothing.
    return menu.exec(at);
}

// ---- settings that only mark the document changed

void wndMessage::chkIncludePlainText_Action(fw::CheckBox *)
{
    // This and the handlers below only mark the document changed.
    markChanged();
}

void wndMessage::chkIncludeStyledText_Action(fw::CheckBox *)
{
    markChanged();
}

void wndMessage::radStyledMode_Action(fw::RadioButton *)
{
    markChanged();
}

void wndMessage::chkRandomSender_Action(fw::CheckBox *)
{
    markChanged();
}

void wndMessage::txtSubject_TextChange(TextFieldUndo *)
{
    markChanged();
}

void wndMessage::popPriority_Change(PopupMenuTVX *)
{
    markChanged();
}

void wndMessage::popType_Change(PopupMenuTVX *)
{
    markChanged();
}

void wndMessage::txtMessageVisualHTML_TextChange(TextAreaUndo *)
{
    markChanged();
}

void wndMessage::txtMessageCodedHTML_TextChange(TextAreaUndo *)
{
    markChanged();
}

void wndMessage::txtMessagePlainText_TextChange(TextAreaUndo *)
{
    markChanged();
}

void wndMessage::radAttachmentMode_Action(fw::RadioButton *)
{
    markChanged();
}

void wndMessage::txtCC_TextChange(TextFieldUndo *)
{
    markChanged();
}

void wndMessage::txtReplyTo_TextChange(TextFieldUndo *)
{
    markChanged();
}

void wndMessage::txtBCC_TextChange(TextFieldUndo *)
{
    markChanged();
}

void wndMessage::txtReturnReceipt_TextChange(TextFieldUndo *)
{
    markChanged();
}

void wndMessage::txtReturnPath_TextChange(TextFieldUndo *)
{
    markChanged();
}

void wndMessage::lstAdditionalHeaders_CellAction(SidebarListbox *, qint32, qint32)
{
    markChanged();
}

// A row dragged to another place: the order is the document's; the list
// moves the row itself.
bool wndMessage::lstMessageAttachments_DragReorderRows(SidebarListbox *, qint32, qint32)
{
    // Sets ContentsChanged directly for a reorder. The same holds for the three handlers below.
    ContentsChanged = true;
    return false;
}

bool wndMessage::lstAdditionalHeaders_DragReorderRows(SidebarListbox *, qint32, qint32)
{
    ContentsChanged = true;
    return false;
}

bool wndMessage::lstAddressLists_DragReorderRows(SidebarListbox *, qint32, qint32)
{
    ContentsChanged = true;
    return false;
}

bool wndMessage::lstVariableLists_DragReorderRows(SidebarListbox *, qint32, qint32)
{
    ContentsChanged = true;
    return false;
}

// ---- the view mode

void wndMessage::SetCurrentMessageViewMode(qint32 mode)
{
    // The mode is stored even when out of range. An out-of-range mode, such as 3 or -1, leaves the
    // popup text and the shown page as they were.
    CurrentMessageViewMode = mode;
    if (mode < 0 || mode >= viewModeNames().size())
        return;
    popViewMode()->setCurrentText(viewModeNames().at(mode));
    panViewMode()->setValue(mode);
}

void wndMessage::popViewMode_HandlePopupMenu(PopupCanvasTVX *, qint32 x, qint32 y)
{
    // One ticked entry per mode, ticked for the stored mode.
    QMenu menu;
    for (qint32 mode = 0; mode < viewModeNames().size(); ++mode)
        addChoice(menu, viewModeNames().at(mode), mode, CurrentMessageViewMode);
    // Which editor shows is no part of the document.
    if (QAction *chosen = popUp(menu, QPoint(x, y)))
        SetCurrentMessageViewMode(chosen->data().toInt());
}

// ---- the recipient and sender lists

void wndMessage::listChooserMenu(qint32 current, qint32 x, qint32 y, void (wndMessage::*choose)(qint32))
{
    QMenu menu;
    // The tag is written again onto the action just appended, so the chosen action's data gives
    // back the list's UniqueID, or -1 for None.
    const auto append = [&menu, current](const QString &text, qint32 tag) {
        ExtensionMenu::AppendTVX(&menu, text, tag, true, nullptr, tag == current, QString(), true, -1);
        menu.actions().constLast()->setData(tag);
    };
    // Choosing None passes -1. The setters find no list for it and show "None".
    append(QStringLiteral("None"), -1);
    ExtensionMenu::AddSeparatorTVX(&menu);
    // By name in the user's language, letter case ignored; equal names keep
    // the order of the lists, whatever their order on the Address Lists pane.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<QMAddressListRef> byName = AddressLists;
    // The sort works on a copy, so AddressLists keeps its own order.
    std::stable_sort(byName.begin(), byName.end(), [&collator](const QMAddressListRef &a, const QMAddressListRef &b) {
        return collator.compare(a->Name, b->Name) < 0;
    });
    for (const QMAddressListRef &list : std::as_const(byName))
        append(list->Name, list->UniqueID);
    // The chosen tag goes to whichever setter the caller passed, either the recipient or the
    // sender setter.
    if (QAction *chosen = popUp(menu, QPoint(x, y)))
        (this->*choose)(chosen->data().toInt());
}

void wndMessage::popRecipientList_HandlePopupMenu(PopupCanvasTVX *, qint32 x, qint32 y)
{
    listChooserMenu(CurrentRecipientListID, x, y, &wndMessage::SetCurrentRecipientList);
}

void wndMessage::popSenderList_HandlePopupMenu(PopupCanvasTVX *, qint32 x, qint32 y)
{
    listChooserMenu(CurrentSenderListID, x, y, &wndMessage::SetCurrentSenderList);
}

void wndMessage::SetCurrentRecipientList(qint32 uid)
{
    // An ID with no list, such as -1 or a deleted list's ID, is stored as -1 and shown as "None".
    // The document is marked changed even when the same list is chosen again.
    const qint32 position = ReturnAddressListPosFromUID(uid);
    CurrentRecipientListID = position < 0 ? -1 : uid;
    popRecipientList()->setCurrentText(position < 0 ? QStringLiteral("None") : AddressLists.at(position)->Name);
    markChanged();
}

void wndMessage::SetCurrentSenderList(qint32 uid)
{
    const qint32 position = ReturnAddressListPosFromUID(uid);
    CurrentSenderListID = position < 0 ? -1 : uid;
    popSenderList()->setCurrentText(position < 0 ? QStringLiteral("None") : AddressLists.at(position)->Name);
    markChanged();
}

// ---- numbering the lists

qint32 wndMessage::ReturnAddressListPosFromUID(qint32 uid) const
{
    // Callers treat a negative result as "no list with that ID".
    return RecordIds::positionOf(AddressLists, uid);
}

qint32 wndMessage::ReturnNewAddressListUID() const
{
    // The ID handed to a list newly added to AddressLists.
    return RecordIds::next(AddressLists);
}

qint32 wndMessage::ReturnVariableListPosFromUID(qint32 uid) const
{
    // Same lookup as for address lists, over VariableLists.
    return RecordIds::positionOf(VariableLists, uid);
}

qint32 wndMessage::ReturnNewVariableListUID() const
{
    return RecordIds::next(VariableLists);
}

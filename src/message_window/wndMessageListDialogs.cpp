// SPDX-License-Identifier: GPL-3.0-or-later
// The list and record editors of the two list pages. Each editor works on
// a copy or on answers of its own; the window changes the list only once
// the editor was confirmed, then marks the document changed and reloads
// the table.
#include "message_window/wndMessage.h"

#include "message_dialogs/wndAddressListEdit.h"
#include "message_dialogs/wndAddressListRecordEdit.h"
#include "message_dialogs/wndVariableListEdit.h"
#include "message_dialogs/wndVariableListRecordEdit.h"
#include "message_window/records/ListFieldEdit.h"

#include <functional>
#include <memory>

namespace {

// Shows the editor as a sheet of the window, once it has read what it
// shows; returns when it has closed.
template<typename Editor>
void runEditor(Editor &editor, wndMessage *window)
{
    editor.wParent = window;
    editor.ConfigureControls();
    editor.ShowModalWithin(window);
}

// A new record (or value) made in its editor, then given the list's next
// identifier and appended as a copy; stop runs first. False when the editor
// was cancelled.
template<typename Editor, typename List, typename Record>
bool createInEditor(wndMessage *window, List &list, std::shared_ptr<Record> record, const std::function<void()> &stop)
{
    auto editor = std::make_unique<Editor>();
    editor->TempRecord = std::move(record);
    runEditor(*editor, window);
    if (!editor->WasSet)
        return false;
    stop();
    editor->TempRecord->UniqueID = list.ReturnNewRecordUID();
    list.Records.append(editor->TempRecord->DuplicateMe());
    return true;
}

// The record (or value) of the table's one selected row edited on a copy,
// which then takes its place in the list, identifier and all; stop runs
// first. False when nothing changed.
template<typename Editor, typename List>
bool editInEditor(wndMessage *window, List &list, SidebarListbox *table, const std::function<void()> &stop)
{
    if (table->SelCount() != 1)
        return false;
    const qint32 uid = table->RowTag(table->ListIndex()).toInt();
    const qint32 position = list.ReturnRecordPosFromUID(uid);
    if (uid == -1 || position < 0)
        return false;
    auto editor = std::make_unique<Editor>();
    // The list's own record stays as it is until the editor is confirmed.
    editor->TempRecord = list.Records.at(position)->DuplicateMe();
    runEditor(*editor, window);
    if (!editor->WasSet)
        return false;
    const qint32 now = list.ReturnRecordPosFromUID(editor->TempRecord->UniqueID);
    if (now < 0)
        return false;
    stop();
    list.Records[now] = editor->TempRecord->DuplicateMe();
    return true;
}

} // namespace

// ---- address lists and their records

void wndMessage::AddressLists_Edit()
{
    const QMAddressListRef list = xCurrentAddressListRef;
    if (!list)
        return;
    auto editor = std::make_unique<wndAddressListEdit>();
    runEditor(*editor, this);
    if (!editor->WasSet)
        return;
    // Every record is rewritten: the loader must not read one meanwhile.
    stopAddressLoader();
    ListFieldEdit::apply(*list, editor->NewName, editor->NewFieldNames, editor->OriginalFieldNames);
    SidebarListbox *sidebar = lstAddressLists();
    if (sidebar->ListIndex() >= 0)
        sidebar->Cell(sidebar->ListIndex(), 0, list->Name);
    // A chooser showing the list shows its new name.
    if (list->UniqueID == CurrentRecipientListID)
        popRecipientList()->setCurrentText(list->Name);
    if (list->UniqueID == CurrentSenderListID)
        popSenderList()->setCurrentText(list->Name);
    AddressList_ReloadRecords();
    ContentsChanged = true;
}

void wndMessage::AddressList_RecordCreate()
{
    const QMAddressListRef list = xCurrentAddressListRef;
    // A new record for the list, which sees it only once it is confirmed.
    if (list && createInEditor<wndAddressListRecordEdit>(this, *list, std::make_shared<QMContactEntry>(*list),
                                                         [this] { stopAddressLoader(); })) {
        ContentsChanged = true;
        AddressList_ReloadRecords();
    }
}

void wndMessage::AddressList_RecordEdit()
{
    const QMAddressListRef list = xCurrentAddressListRef;
    if (list && editInEditor<wndAddressListRecordEdit>(this, *list, lstAddressList_Records(),
                                                       [this] { stopAddressLoader(); })) {
        ContentsChanged = true;
        AddressList_ReloadRecords();
    }
}

// ---- variable lists and their values

void wndMessage::VariableLists_Edit()
{
    const QMVariableListRef list = xCurrentVariableListRef;
    if (!list)
        return;
    auto editor = std::make_unique<wndVariableListEdit>();
    runEditor(*editor, this);
    if (!editor->WasSet)
        return;
    list->Name = editor->NewName;
    SidebarListbox *sidebar = lstVariableLists();
    if (sidebar->ListIndex() >= 0)
        sidebar->Cell(sidebar->ListIndex(), 0, list->Name);
    VariableList_ReloadRecords();
    ContentsChanged = true;
}

void wndMessage::VariableList_RecordCreate()
{
    const QMVariableListRef list = xCurrentVariableListRef;
    if (list && createInEditor<wndVariableListRecordEdit>(this, *list, std::make_shared<QMVariable>(),
                                                          [this] { stopVariableLoader(); })) {
        ContentsChanged = true;
        VariableList_ReloadRecords();
    }
}

void wndMessage::VariableList_RecordEdit()
{
    const QMVariableListRef list = xCurrentVariableListRef;
    if (list && editInEditor<wndVariableListRecordEdit>(this, *list, lstVariableList_Records(),
                                                        [this] { stopVariableLoader(); })) {
        ContentsChanged = true;
        VariableList_ReloadRecords();
    }
}

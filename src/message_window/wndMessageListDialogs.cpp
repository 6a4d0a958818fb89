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
    if (!list)
        return;
    auto editor = std::make_unique<wndAddressListRecordEdit>();
    // A new record for the list, which sees it only once it is confirmed.
    editor->TempRecord = std::make_shared<QMContactEntry>(*list);
    runEditor(*editor, this);
    if (!editor->WasSet)
        return;
    stopAddressLoader();
    editor->TempRecord->UniqueID = list->ReturnNewRecordUID();
    list->Records.append(editor->TempRecord->DuplicateMe());
    ContentsChanged = true;
    AddressList_ReloadRecords();
}

void wndMessage::AddressList_RecordEdit()
{
    const QMAddressListRef list = xCurrentAddressListRef;
    SidebarListbox *table = lstAddressList_Records();
    if (!list || table->SelCount() != 1)
        return;
    const qint32 uid = table->RowTag(table->ListIndex()).toInt();
    const qint32 position = list->ReturnRecordPosFromUID(uid);
    if (uid == -1 || position < 0)
        return;
    auto editor = std::make_unique<wndAddressListRecordEdit>();
    // The editor works on a copy: the list's record stays as it is until
    // the editor is confirmed.
    editor->TempRecord = list->Records.at(position)->DuplicateMe();
    runEditor(*editor, this);
    if (!editor->WasSet)
        return;
    const qint32 now = list->ReturnRecordPosFromUID(editor->TempRecord->UniqueID);
    if (now < 0)
        return;
    stopAddressLoader();
    list->Records[now] = editor->TempRecord->DuplicateMe();
    ContentsChanged = true;
    AddressList_ReloadRecords();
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
    if (!list)
        return;
    auto editor = std::make_unique<wndVariableListRecordEdit>();
    editor->TempRecord = std::make_shared<QMVariable>();
    runEditor(*editor, this);
    if (!editor->WasSet)
        return;
    stopVariableLoader();
    editor->TempRecord->UniqueID = list->ReturnNewRecordUID();
    list->Records.append(editor->TempRecord->DuplicateMe());
    ContentsChanged = true;
    VariableList_ReloadRecords();
}

void wndMessage::VariableList_RecordEdit()
{
    const QMVariableListRef list = xCurrentVariableListRef;
    SidebarListbox *table = lstVariableList_Records();
    if (!list || table->SelCount() != 1)
        return;
    const qint32 position = list->ReturnRecordPosFromUID(table->RowTag(table->ListIndex()).toInt());
    if (position < 0)
        return;
    auto editor = std::make_unique<wndVariableListRecordEdit>();
    editor->TempRecord = list->Records.at(position)->DuplicateMe();
    runEditor(*editor, this);
    if (!editor->WasSet)
        return;
    const qint32 now = list->ReturnRecordPosFromUID(editor->TempRecord->UniqueID);
    if (now < 0)
        return;
    stopVariableLoader();
    list->Records[now] = editor->TempRecord->DuplicateMe();
    ContentsChanged = true;
    VariableList_ReloadRecords();
}

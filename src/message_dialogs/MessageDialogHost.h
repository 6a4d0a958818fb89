// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/QMAddressList.h"
#include "model/QMVariableList.h"

#include <QList>

class SidebarListbox;
class TextAreaUndo;
class WindowTVX;

// What the dialogs of a message window read of the window that opened them,
// and what the font palette changes in the frontmost one. The message
// window implements it; the dialogs know the window only through it, so the
// two libraries do not link each other.
class MessageDialogHost
{
public:
    virtual ~MessageDialogHost() = default;

    // The window itself: the parent a sheet is shown within.
    virtual WindowTVX *hostWindow() = 0;
    // VariableLists: the window's variable lists, in the order of its
    // variable-list sidebar.
    virtual QList<QMVariableListRef> variableLists() const = 0;
    // xCurrentAddressListRef and xCurrentVariableListRef: the lists shown in
    // the Address Lists and Variable Lists panes; nil when none is shown.
    virtual QMAddressListRef currentAddressList() const = 0;
    virtual QMVariableListRef currentVariableList() const = 0;
    // lstMessageAttachments: one row per attachment in the message's order,
    // each row's tag the attachment's SmartFolderItemRef.
    virtual SidebarListbox *attachmentList() const = 0;
    // txtMessageVisualHTML and txtMessageCodedHTML: the visual (styled) and
    // the coded-HTML body editors.
    virtual TextAreaUndo *visualEditor() const = 0;
    virtual TextAreaUndo *codedHtmlEditor() const = 0;
    // CurrentMessageViewMode: 0 Visual HTML, 1 Coded HTML, 2 Plain Text.
    virtual qint32 messageViewMode() const = 0;
    // ContentsChanged = true: the document has unsaved changes.
    virtual void markContentsChanged() = 0;
};

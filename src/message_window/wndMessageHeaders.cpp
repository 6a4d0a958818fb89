// SPDX-License-Identifier: GPL-3.0-or-later
// The additional headers of the Advanced page: rows of key and value, both
// cells edited in place. Nothing is checked while they are edited; the
// delivery refuses a mailing whose headers cannot be sent.
#include "message_window/wndMessage.h"

#include "message_window/ListPaneSteps.h"
#include "ui/dialogs/ListEditStrip.h"

void wndMessage::lstAdditionalHeaders_Change(SidebarListbox *control)
{
    // Editing opens one key, so both buttons want exactly one row; the keys
    // still remove a larger selection.
    const bool one = control->SelCount() == 1;
    btnHeaderEdit()->setEnabled(one);
    btnHeaderRemove()->setEnabled(one);
}

bool wndMessage::lstAdditionalHeaders_KeyDown(SidebarListbox *control, const QString &key)
{
    if (ListEditStrip::isEditKey(key)) {
        if (control->SelCount() == 1)
            control->EditCell(control->ListIndex(), 0);
        return true;
    }
    if (ListEditStrip::isRemoveKey(key)) {
        Headers_DeleteSelected();
        return true;
    }
    return false;
}

bool wndMessage::lstAdditionalHeaders_CellTextPaint(SidebarListbox *control, Graphics &g, qint32 row, qint32 column,
                                                    qint32 x, qint32 y)
{
    return ListEditStrip::paintNotSpecified(*control, g, row, column, x, y);
}

void wndMessage::btnHeaderAdd_Action(UtilityButtonBar *, qint32, qint32)
{
    SidebarListbox *list = lstAdditionalHeaders();
    list->AddRow({QString()});
    const int row = list->LastIndex();
    list->CellType(row, 0, 3);
    list->CellType(row, 1, 3);
    // The key first: a header is named before it is given a value.
    list->EditCell(row, 0);
    ContentsChanged = true;
}

void wndMessage::btnHeaderEdit_Action(UtilityButtonBar *, qint32, qint32)
{
    SidebarListbox *list = lstAdditionalHeaders();
    if (list->ListIndex() >= 0)
        list->EditCell(list->ListIndex(), 0);
}

void wndMessage::btnHeaderRemove_Action(UtilityButtonBar *, qint32, qint32)
{
    Headers_DeleteSelected();
}

void wndMessage::Headers_DeleteSelected()
{
    ListPaneSteps::removeSelectedRows(lstAdditionalHeaders());
    ContentsChanged = true;
}

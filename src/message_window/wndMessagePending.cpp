// SPDX-License-Identifier: GPL-3.0-or-later
// The handlers of composing, attachments, headers and the list pages, bound
// by the layout and waiting for their work: each does nothing, and one that
// answers answers as an unhandled event does.
#include "message_window/wndMessage.h"

void wndMessage::cvsAttachmentsAdd_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::cvsAttachmentsRemove_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnAttachmentsRemoveBroken_Action(TexturedButtonTVX *, qint32, qint32) {}

void wndMessage::lstMessageAttachments_Open(SidebarListbox *) {}

void wndMessage::lstMessageAttachments_DropObject(SidebarListbox *, const QStringList &) {}

void wndMessage::lstMessageAttachments_Change(SidebarListbox *) {}

bool wndMessage::lstMessageAttachments_KeyDown(SidebarListbox *, const QString &)
{
    return false;
}

void wndMessage::lstAdditionalHeaders_Change(SidebarListbox *) {}

bool wndMessage::lstAdditionalHeaders_KeyDown(SidebarListbox *, const QString &)
{
    return false;
}

bool wndMessage::lstAdditionalHeaders_CellTextPaint(SidebarListbox *, Graphics &, qint32, qint32, qint32, qint32)
{
    return false;
}

void wndMessage::btnHeaderRemove_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnHeaderEdit_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnHeaderAdd_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::cvsAttachmentsReveal_Action(UtilityButtonBar *, qint32, qint32) {}

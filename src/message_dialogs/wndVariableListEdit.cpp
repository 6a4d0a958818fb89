// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_dialogs/wndVariableListEdit.h"

#include "message_dialogs/MessageDialogHost.h"
#include "ui/text/TextFieldUndo.h"

#include <QLabel>
#include <QPushButton>

namespace {
const QString kSmallInfo = QStringLiteral("lblSmallInfo");
} // namespace

wndVariableListEdit::wndVariableListEdit(QWidget *parent)
    : DialogWindowTVX(fw::FrameType::Sheet, QSize(339, 106), parent)
{
    setObjectName(QStringLiteral("wndVariableListEdit"));
    setWindowTitle(tr("Edit Variable List"));
    // The caption is registered with index 0, so lblSmallInfo(0) returns it.
    addSmallInfoLabel(kSmallInfo, 0, tr("List Name"), QRect(20, 12, 299, 16));
    m_name = place(new TextFieldUndo(contentArea()), QStringLiteral("txtVariableListName"), QRect(20, 30, 299, 24));
    m_cancel = addPushButton(QStringLiteral("btnCancel"), tr("Cancel"), QRect(147, 66, 80, 24));
    m_modify = addPushButton(QStringLiteral("btnModify"), tr("Modify"), QRect(239, 66, 80, 24));
    setCancelButton(m_cancel);
    setDefaultButton(m_modify);
    connect(m_modify, &QPushButton::clicked, this, &wndVariableListEdit::btnModify_Action);
    connect(m_cancel, &QPushButton::clicked, this, &wndVariableListEdit::btnCancel_Action);
}

QLabel *wndVariableListEdit::lblSmallInfo(qint32 index) const
{
    return qobject_cast<QLabel *>(_ControlByNameIndex(kSmallInfo, index));
}

void wndVariableListEdit::ConfigureControls()
{
    // wParent must be set, and its current variable list must exist; neither is checked here.
    const QString name = wParent->currentVariableList()->Name;
    m_name->setText(name);
    // The insertion point goes after the last character: for "untitled list" (13 characters) it is
    // placed at 13, ready for typing at the end.
    m_name->setSelStart(qint32(name.size()));
}

void wndVariableListEdit::btnModify_Action()
{
    ClearFocus();
    // The name is taken exactly as typed, with no trimming. An empty or unchanged name is handed
    // back all the same, and the opener decides what to do with it.
    NewName = m_name->text();
    WasSet = true;
    close();
}

void wndVariableListEdit::btnCancel_Action()
{
    // Cancel leaves WasSet false and NewName unchanged.
    close();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_dialogs/wndVariableListRecordEdit.h"

#include "ui/text/TextAreaUndo.h"

#include <QLabel>
#include <QPushButton>

namespace {
const QString kSmallInfo = QStringLiteral("lblSmallInfo");
} // namespace

wndVariableListRecordEdit::wndVariableListRecordEdit(QWidget *parent)
    : DialogWindowTVX(fw::FrameType::Sheet, QSize(524, 234), parent)
{
    setObjectName(QStringLiteral("wndVariableListRecordEdit"));
    setWindowTitle(tr("Edit Record"));
    addSmallInfoLabel(kSmallInfo, 0, tr("Value"), QRect(20, 12, 484, 16));
    // The area is set up for a plain, multi-line value. Tab moves the focus rather than inserting
    // a tab character, so the keyboard can still reach the buttons.
    m_value = place(new TextAreaUndo(contentArea()), QStringLiteral("txtValue"), QRect(20, 30, 484, 150));
    m_value->setStyled(false);
    m_value->setTabChangesFocus(true);
    m_value->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_value->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The selection is dropped when the area loses focus.
    m_value->setKeepSelectionOnLosingFocus(false);
    m_cancel = addPushButton(QStringLiteral("btnCancel"), tr("Cancel"), QRect(332, 194, 80, 24));
    m_modify = addPushButton(QStringLiteral("btnModify"), tr("Modify"), QRect(424, 194, 80, 24));
    setCancelButton(m_cancel);
    setDefaultButton(m_modify);
    connect(m_modify, &QPushButton::clicked, this, &wndVariableListRecordEdit::btnModify_Action);
    connect(m_cancel, &QPushButton::clicked, this, &wndVariableListRecordEdit::btnCancel_Action);
}

QLabel *wndVariableListRecordEdit::lblSmallInfo(qint32 index) const
{
    return qobject_cast<QLabel *>(_ControlByNameIndex(kSmallInfo, index));
}

void wndVariableListRecordEdit::ConfigureControls()
{
    // TempRecord must be set before this call; a null reference is not checked.
    m_value->setText(TempRecord->Value);
}

void wndVariableListRecordEdit::btnModify_Action()
{
    ClearFocus();
    WasSet = true;
    // Only the Value of the record object that TempRecord refers to changes. Cancel leaves it as
    // ConfigureControls found it.
    TempRecord->Value = m_value->Text();
    close();
}

void wndVariableListRecordEdit::btnCancel_Action()
{
    // Cancel closes without writing into TempRecord, and WasSet stays false.
    close();
}

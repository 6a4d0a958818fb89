// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/QMVariable.h"
#include "ui/dialogs/DialogWindowTVX.h"

class MessageDialogHost;
class QLabel;
class QPushButton;
class TextAreaUndo;

// The sheet "Edit Record" of a variable list: one value, of any number of
// lines. Modify writes the text into TempRecord's Value and nothing else;
// the opener stores a copy in the list. Editing and creating look the same.
class wndVariableListRecordEdit : public DialogWindowTVX
{
    Q_OBJECT

public:
    explicit wndVariableListRecordEdit(QWidget *parent = nullptr);

    bool WasSet = false;
    MessageDialogHost *wParent = nullptr;
    QMVariableRef TempRecord;

    // The text area shows TempRecord's value; nothing is selected.
    void ConfigureControls();

    TextAreaUndo *txtValue() const { return m_value; }
    QLabel *lblSmallInfo(qint32 index) const;
    QPushButton *btnModify() const { return m_modify; }
    QPushButton *btnCancel() const { return m_cancel; }

private:
    void btnModify_Action();
    void btnCancel_Action();

    TextAreaUndo *m_value = nullptr;
    QPushButton *m_modify = nullptr;
    QPushButton *m_cancel = nullptr;
};

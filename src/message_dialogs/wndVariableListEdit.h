// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/dialogs/DialogWindowTVX.h"

class MessageDialogHost;
class QLabel;
class QPushButton;
class TextFieldUndo;

// The sheet "Edit Variable List": the name of the variable list the message
// window shows. Modify hands the name back as typed; the opener renames.
class wndVariableListEdit : public DialogWindowTVX
{
    Q_OBJECT

public:
    explicit wndVariableListEdit(QWidget *parent = nullptr);

    bool WasSet = false;
    MessageDialogHost *wParent = nullptr;
    QString NewName;

    // The shown list's name, the caret after its last character; the
    // message window must show a list.
    void ConfigureControls();

    TextFieldUndo *txtVariableListName() const { return m_name; }
    QLabel *lblSmallInfo(qint32 index) const;
    QPushButton *btnModify() const { return m_modify; }
    QPushButton *btnCancel() const { return m_cancel; }

private:
    void btnModify_Action();
    void btnCancel_Action();

    TextFieldUndo *m_name = nullptr;
    QPushButton *m_modify = nullptr;
    QPushButton *m_cancel = nullptr;
};

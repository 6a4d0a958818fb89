// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/dialogs/DialogWindowTVX.h"

class MessageDialogHost;
class QLabel;
class QPushButton;
class TextFieldUndo;

// The sheet "Set Text Size": a whole number of at most three digits. It
// opens with "14", all of it selected; the openers then put in a size of
// their own and place the insertion point after it.
class wndSetTextSize : public DialogWindowTVX
{
    Q_OBJECT

public:
    explicit wndSetTextSize(QWidget *parent = nullptr);

    MessageDialogHost *wParent = nullptr;
    qint32 FinalSize = 0;
    bool WasSet = false;

    QLabel *lblInfo() const { return m_info; }
    TextFieldUndo *txtNewSize() const { return m_size; }
    QPushButton *btnCancel() const { return m_cancel; }
    QPushButton *btnSet() const { return m_set; }

private:
    void txtNewSize_Open();
    void btnCancel_Action();
    void btnSet_Action();

    QLabel *m_info = nullptr;
    TextFieldUndo *m_size = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_set = nullptr;
};

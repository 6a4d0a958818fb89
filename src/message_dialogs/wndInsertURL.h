// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/dialogs/DialogWindowTVX.h"

class MessageDialogHost;
class QLabel;
class QPushButton;
class TextFieldUndo;

// The sheet "Insert URL": a web address and the text shown for it, handed
// back exactly as typed. It always opens empty.
class wndInsertURL : public DialogWindowTVX
{
    Q_OBJECT

public:
    explicit wndInsertURL(QWidget *parent = nullptr);

    MessageDialogHost *wParent = nullptr;
    bool WasSet = false;
    QString FinalURL;
    QString FinalLinkText;

    QLabel *lblInfo(qint32 index) const;
    TextFieldUndo *txtWebURL() const { return m_url; }
    TextFieldUndo *txtLinkText() const { return m_text; }
    QPushButton *btnCancel() const { return m_cancel; }
    QPushButton *btnInsert() const { return m_insert; }

private:
    void btnCancel_Action();
    void btnInsert_Action();

    TextFieldUndo *m_url = nullptr;
    TextFieldUndo *m_text = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_insert = nullptr;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/dialogs/DialogWindowTVX.h"

class MessageDialogHost;
class QLabel;
class QPushButton;
class QRadioButton;
class SidebarListbox;

// The sheet "Insert a Variable": one of the message window's variable lists
// and whether its values are used at random or in turn. It builds no
// placeholder; the opener does, from the answer.
class wndInsertVariable : public DialogWindowTVX
{
    Q_OBJECT

public:
    explicit wndInsertVariable(QWidget *parent = nullptr);

    MessageDialogHost *wParent = nullptr;
    QString SelectedVariableListName;
    bool WasSet = false;
    bool InsertionModeRandom = false;

    // One row per variable list of the message window, in its order; no row
    // selected, so Insert stays disabled.
    void ConfigureControls();

    QLabel *lblInfo() const { return m_info; }
    SidebarListbox *lstVariableLists() const { return m_lists; }
    QPushButton *btnCancel() const { return m_cancel; }
    QPushButton *btnInsert() const { return m_insert; }
    QRadioButton *radVariableMode(qint32 index) const;

private:
    void lstVariableLists_Change();
    void btnCancel_Action();
    void btnInsert_Action();

    QLabel *m_info = nullptr;
    SidebarListbox *m_lists = nullptr;
    QRadioButton *m_random = nullptr;
    QRadioButton *m_sequential = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_insert = nullptr;
};

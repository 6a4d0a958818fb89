// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/dialogs/DialogWindowTVX.h"

#include <QStringList>

class MessageDialogHost;
class QLabel;
class QPushButton;
class SidebarListbox;
class TextFieldUndo;
class UtilityButtonBar;

// The sheet "Edit Address List": the name of the list the message window
// shows and the names of its custom fields, which can be added, renamed,
// reordered by dragging and removed. It hands the answer back and changes
// nothing itself; the message window applies it to the list (ListFieldEdit).
class wndAddressListEdit : public DialogWindowTVX
{
    Q_OBJECT

public:
    explicit wndAddressListEdit(QWidget *parent = nullptr);

    // Results, read by the opener once the sheet has closed.
    bool WasSet = false;
    // The non-empty field names in row order, each once.
    QStringList NewFieldNames;
    // Beside each name of NewFieldNames, the name its row had when the
    // sheet opened; empty for a row added here. A renamed field keeps its
    // values through it.
    QStringList OriginalFieldNames;
    MessageDialogHost *wParent = nullptr;
    QString NewName;

    // Fills the controls from the list the message window shows; it must
    // show one.
    void ConfigureControls();

    TextFieldUndo *txtAddressListName() const { return m_name; }
    SidebarListbox *lstAdditionalFields() const { return m_fields; }
    UtilityButtonBar *btnFieldAdd() const { return m_add; }
    UtilityButtonBar *btnFieldEdit() const { return m_edit; }
    UtilityButtonBar *btnFieldRemove() const { return m_remove; }
    UtilityButtonBar *btnHeadersUtilBar() const { return m_strip; }
    QPushButton *btnModify() const { return m_modify; }
    QPushButton *btnCancel() const { return m_cancel; }
    QLabel *lblSmallInfo(qint32 index) const;

private:
    void CreateControls();
    void addFieldRow(const QString &name, const QVariant &originalName);
    void DeleteSelected();

    void btnFieldRemove_Action();
    void btnFieldAdd_Action();
    void btnFieldEdit_Action();
    void lstAdditionalFields_Change();
    bool lstAdditionalFields_KeyDown(const QString &key);
    void btnModify_Action();
    void btnCancel_Action();

    TextFieldUndo *m_name = nullptr;
    SidebarListbox *m_fields = nullptr;
    UtilityButtonBar *m_add = nullptr;
    UtilityButtonBar *m_edit = nullptr;
    UtilityButtonBar *m_remove = nullptr;
    UtilityButtonBar *m_strip = nullptr;
    QPushButton *m_modify = nullptr;
    QPushButton *m_cancel = nullptr;
};

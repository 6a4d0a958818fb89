// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/QMContactEntry.h"
#include "ui/dialogs/DialogWindowTVX.h"

class ComboBoxUndo;
class MessageDialogHost;
class QLabel;
class QPushButton;
class SidebarListbox;
class TextFieldUndo;
class UtilityButtonBar;

// The sheet "Edit Record": the names, company, address, status and custom
// field values of one recipient or sender record. It works on TempRecord,
// which the opener hands over (a copy of the record, or a new one), and
// writes into it only when Modify is pressed; the opener then stores a copy
// in the list. Editing and creating look the same.
class wndAddressListRecordEdit : public DialogWindowTVX
{
    Q_OBJECT

public:
    explicit wndAddressListRecordEdit(QWidget *parent = nullptr);

    // Results and the opener's settings.
    bool WasSet = false;
    MessageDialogHost *wParent = nullptr;
    QMContactEntryRef TempRecord;

    // The status rows: the record status words without "Unsubscribe".
    static const QStringList &statusRows();

    // Fills the controls from TempRecord: the five texts as they stand and
    // one row per custom field of the record, its value editable.
    void ConfigureControls();

    TextFieldUndo *txtFirstName() const { return m_firstName; }
    TextFieldUndo *txtLastName() const { return m_lastName; }
    TextFieldUndo *txtCompany() const { return m_company; }
    TextFieldUndo *txtEMailAddress() const { return m_address; }
    ComboBoxUndo *cmbRecordStatus() const { return m_status; }
    SidebarListbox *lstCustomFields() const { return m_fields; }
    UtilityButtonBar *btnFieldEdit() const { return m_fieldEdit; }
    UtilityButtonBar *btnHeadersUtilBar() const { return m_strip; }
    QPushButton *btnModify() const { return m_modify; }
    QPushButton *btnCancel() const { return m_cancel; }
    QLabel *lblSmallInfo(qint32 index) const;

private:
    void CreateControls();
    TextFieldUndo *addField(const QString &name, const QRect &rect);

    void btnFieldEdit_Action();
    void lstCustomFields_Change();
    bool lstCustomFields_KeyDown(const QString &key);
    bool lstCustomFields_SortColumn();
    void btnModify_Action();
    void btnCancel_Action();

    TextFieldUndo *m_firstName = nullptr;
    TextFieldUndo *m_lastName = nullptr;
    TextFieldUndo *m_company = nullptr;
    TextFieldUndo *m_address = nullptr;
    ComboBoxUndo *m_status = nullptr;
    SidebarListbox *m_fields = nullptr;
    UtilityButtonBar *m_fieldEdit = nullptr;
    UtilityButtonBar *m_strip = nullptr;
    QPushButton *m_modify = nullptr;
    QPushButton *m_cancel = nullptr;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/dialogs/DialogWindowTVX.h"

#include <QPointer>

class CheckboxTVX;
class QPushButton;
class SidebarListbox;
class TextAreaUndo;
class wndMessage;

namespace fw {
class Label;
} // namespace fw

// The "Unsubscribe Manager" sheet headed "Flag via Text File": scans a saved
// text file of returned mail for server responses (sorted into counted
// reasons) and for addresses (unless they hold an ignore string), and Flag
// gives every record of the message window's current address list that
// holds a found address "Unsubscribe", or "Bounced" when asked. Nothing is
// remembered between openings.
class wndFlagFromFile : public DialogWindowTVX
{
    Q_OBJECT

public:
    explicit wndFlagFromFile(QWidget *parent = nullptr);

    QPointer<wndMessage> wParent;

    QPushButton *btnFlag() const { return m_flag; }
    fw::Label *lblBigInfo(qint32 index) const;
    fw::Label *lblSmallInfo(qint32 index) const;
    QPushButton *btnCancel() const { return m_cancel; }
    QPushButton *btnChooseFile() const { return m_choose; }
    TextAreaUndo *txtIgnores() const { return m_ignores; }
    SidebarListbox *lstFound() const { return m_found; }
    SidebarListbox *lstReasons() const { return m_reasons; }
    fw::Label *lblFoundResponses() const { return m_foundResponses; }
    fw::Label *lblFoundEMails() const { return m_foundEMails; }
    CheckboxTVX *chkMarkBounced() const { return m_markBounced; }

private:
    void CreateControls();
    void btnFlag_Action();
    void btnCancel_Action();
    void btnChooseFile_Action();
    bool lstReasons_CompareRows(qint32 row1, qint32 row2, qint32 column, qint32 &result);

    QPushButton *m_flag = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_choose = nullptr;
    TextAreaUndo *m_ignores = nullptr;
    SidebarListbox *m_found = nullptr;
    SidebarListbox *m_reasons = nullptr;
    fw::Label *m_foundResponses = nullptr;
    fw::Label *m_foundEMails = nullptr;
    CheckboxTVX *m_markBounced = nullptr;
};

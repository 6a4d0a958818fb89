// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_dialogs/wndInsertVariable.h"

#include "message_dialogs/MessageDialogHost.h"
#include "ui/sidebar/SidebarListbox.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Both radio buttons share this name: index 0 is random order and index 1 is sequential, as
// radVariableMode(index) looks them up.
const QString kMode = QStringLiteral("radVariableMode");
} // namespace

wndInsertVariable::wndInsertVariable(QWidget *parent)
    : DialogWindowTVX(fw::FrameType::Sheet, QSize(327, 363), parent)
{
    setObjectName(QStringLiteral("wndInsertVariable"));
    setWindowTitle(tr("Insert a Variable"));
    // NoIndex registers the label without an index; it is reached through m_info and lblInfo().
    m_info = addSmallInfoLabel(QStringLiteral("lblInfo"), ControlRegistry::NoIndex, tr("Choose a List"),
                               QRect(20, 12, 287, 16));

    m_lists = place(new SidebarListbox(contentArea()), QStringLiteral("lstVariableLists"), QRect(20, 30, 287, 239));
    m_lists->ColumnCount(2);
    // Two columns are set up, but ConfigureControls gives each row only its first column's text.
    m_lists->ColumnWidths(QStringLiteral("*,70"));
    m_lists->HasHeading(false);
    m_lists->SelectionType(0);
    m_lists->BackgroundStyle(1);
    m_lists->DefaultRowHeight(20);
    m_lists->TextFont(QStringLiteral("SmallSystem"));
    m_lists->SearchOnKeydown = true;
    // The rows may be put in another order; the order is not handed back.
    m_lists->EnableDragReorder(true);
    m_lists->on.Change = [this] { lstVariableLists_Change(); };

    auto *group = new QButtonGroup(this);
    m_random = place(new QRadioButton(tr("Use variables in random order"), contentArea()), kMode,
                     QRect(20, 277, 287, 20));
    ControlRegistry::setControlIndex(m_random, 0);
    m_sequential = new QRadioButton(tr("Use variables sequentially"), contentArea());
    ControlRegistry::setControlIndex(m_sequential, 1);
    place(m_sequential, kMode, QRect(20, 299, 287, 20));
    group->addButton(m_random, 0);
    group->addButton(m_sequential, 1);
    // Random order is the default; InsertionModeRandom is read from this button when Insert is
    // pressed.
    m_random->setChecked(true);

    m_cancel = addPushButton(QStringLiteral("btnCancel"), tr("Cancel"), QRect(135, 327, 80, 24));
    m_insert = addPushButton(QStringLiteral("btnInsert"), tr("Insert"), QRect(227, 327, 80, 24));
    // Insert stays disabled until a Change reports exactly one selected row.
    m_insert->setEnabled(false);
    setCancelButton(m_cancel);
    setDefaultButton(m_insert);
    connect(m_insert, &QPushButton::clicked, this, &wndInsertVariable::btnInsert_Action);
    connect(m_cancel, &QPushButton::clicked, this, &wndInsertVariable::btnCancel_Action);
}

QRadioButton *wndInsertVariable::radVariableMode(qint32 index) const
{
    return qobject_cast<QRadioButton *>(_ControlByNameIndex(kMode, index));
}

void wndInsertVariable::ConfigureControls()
{
    // wParent must be set before this is called. Each row carries only the list's Name, with no
    // tag, so two lists with the same name cannot be told apart from the answer.
    for (const QMVariableListRef &list : wParent->variableLists())
        m_lists->AddRow({list->Name});
}

void wndInsertVariable::lstVariableLists_Change()
{
    // Zero or several selected rows disable Insert. That way, btnInsert_Action reads ListIndex
    // only when a single row is selected.
    m_insert->setEnabled(m_lists->SelCount() == 1);
}

void wndInsertVariable::btnInsert_Action()
{
    WasSet = true;
    // The list is handed back by its name as shown in the first column; the opener has to find the
    // list by that name.
    SelectedVariableListName = m_lists->Cell(m_lists->ListIndex(), 0);
    InsertionModeRandom = m_random->isChecked();
    close();
}

void wndInsertVariable::btnCancel_Action()
{
    // Cancel leaves WasSet false and SelectedVariableListName unchanged.
    close();
}

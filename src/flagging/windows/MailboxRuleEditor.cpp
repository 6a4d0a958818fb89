// SPDX-License-Identifier: GPL-3.0-or-later
#include "flagging/windows/MailboxRuleEditor.h"

#include "message_window/wndMessage.h"
#include "platform/gui/Graphics.h"
#include "ui/bars/UtilityButtonBar.h"
#include "ui/dialogs/ListEditStrip.h"
#include "ui/services/ExtensionGraphics.h"
#include "ui/services/ExtensionMenu.h"
#include "ui/services/ExtensionRectControl.h"
#include "ui/sidebar/SidebarListbox.h"

#include <QCursor>
#include <QMenu>

#include <cmath>

namespace {

// Column of the rule's search text; kWhere is the column holding Body, Sender or Subject.
constexpr qint32 kFind = 0;
constexpr qint32 kWhere = 1;
constexpr qint32 kEditableText = 3;

} // namespace

// m_rules is held by reference: every Commit rewrites the caller's list, so that list must outlive
// the editor; add is only connected, not kept.
MailboxRuleEditor::MailboxRuleEditor(SidebarListbox *list, UtilityButtonBar *add, UtilityButtonBar *remove,
                                     QList<MailboxRule> &rules, std::function<void()> save, QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_remove(remove)
    , m_rules(rules)
    , m_save(std::move(save))
{
    m_list->on.Change = [this] { Change(); };
    m_list->on.KeyDown = [this](const QString &key) { return KeyDown(key); };
    m_list->on.CellClick = [this](qint32 row, qint32 column, qint32 x, qint32 y) {
        return CellClick(row, column, x, y);
    };
    m_list->on.CellAction = [this](qint32 row, qint32 column) { CellAction(row, column); };
    m_list->on.SortColumn = [this](qint32 column) { return SortColumn(column); };
    m_list->on.CellBackgroundPaint = [this](Graphics &g, qint32 row, qint32 column) {
        return CellBackgroundPaint(g, row, column);
    };
    m_list->on.CellTextPaint = [this](Graphics &g, qint32 row, qint32 column, qint32 x, qint32 y) {
        return CellTextPaint(g, row, column, x, y);
    };
    // The list moves dragged rows itself and then tells of the drop: the
    // order is stored there, as any other change of the set is, so that a
    // sheet closed right after keeps it.
    m_list->on.DropObject = [this](const QStringList &files) {
        if (files.isEmpty())
            Commit();
    };
    connect(add, &UtilityButtonBar::Action, this, &MailboxRuleEditor::Add);
    connect(remove, &UtilityButtonBar::Action, this, &MailboxRuleEditor::DeleteSelected);
}

void MailboxRuleEditor::appendRow(const MailboxRule &rule)
{
    // The row is made from the Find text alone; Where goes into its column afterwards and the Find
    // cell gets the editable cell type.
    m_list->AddRow({rule.Find});
    const qint32 row = m_list->LastIndex();
    m_list->Cell(row, kWhere, rule.Where);
    m_list->CellType(row, kFind, kEditableText);
}

void MailboxRuleEditor::fill()
{
    // Rows are appended after any already in the list, in stored order.
    for (const MailboxRule &rule : std::as_const(m_rules))
        appendRow(rule);
}

void MailboxRuleEditor::Commit()
{
    // The stored list is rebuilt from the rows top to bottom, so row order becomes rule order,
    // which decides which rule matches first when messages are sorted.
    m_rules.clear();
    for (qint32 row = 0; row < m_list->ListCount(); ++row)
        m_rules.append({m_list->Cell(row, kFind), m_list->Cell(row, kWhere)});
    m_save();
}

void MailboxRuleEditor::Add()
{
    // A new rule starts with an empty Find, which matches nothing, and Body; it is stored at once,
    // before anything is typed.
    appendRow({QString(), QStringLiteral("Body")});
    m_list->EditCell(m_list->LastIndex(), kFind);
    Commit();
}

void MailboxRuleEditor::DeleteSelected()
{
    // Rows go from last to first so a removal never shifts a row not yet checked: with rows 1 and
    // 2 selected, 2 goes first and 1 keeps its index.
    for (qint32 row = m_list->ListCount() - 1; row >= 0; --row) {
        if (m_list->Selected(row))
            m_list->RemoveRow(row);
    }
    Commit();
}

void MailboxRuleEditor::Change()
{
    // Remove is enabled only with exactly one row selected, while the remove key deletes every
    // selected row.
    m_remove->setEnabled(m_list->SelCount() == 1);
}

bool MailboxRuleEditor::KeyDown(const QString &key)
{
    if (ListEditStrip::isEditKey(key)) {
        if (m_list->SelCount() == 1)
            m_list->EditCell(m_list->ListIndex(), kFind);
        // The edit key is consumed even when no single row is selected and nothing gets edited.
        return true;
    }
    if (ListEditStrip::isRemoveKey(key)) {
        DeleteSelected();
        return true;
    }
    return false;
}

void MailboxRuleEditor::CellAction(qint32, qint32)
{
    Commit();
}

bool MailboxRuleEditor::CellClick(qint32 row, qint32 column, qint32 x, qint32 y)
{
    if (!m_list->RowInBounds(row) || column != kWhere)
        return false;
    const QString current = m_list->Cell(row, kWhere);
    QMenu menu;
    for (const QString &where : {QStringLiteral("Body"), QStringLiteral("Sender"), QStringLiteral("Subject")}) {
        ExtensionMenu::AppendTVX(&menu, where, QString(), true, nullptr,
                                 where.compare(current, Qt::CaseInsensitive) == 0, QString(), true, -1);
    }
    // Over the pop-up button drawn 4 points into the cell.
    const QPoint at = QCursor::pos() - QPoint(x, y) + QPoint(4, 0);
    if (QAction *chosen = wndMessage::popUp(menu, at)) {
        QString text = chosen->text();
        // A menu text may carry a doubled &, which goes back to one before it is stored.
        text.replace(QStringLiteral("&&"), QStringLiteral("&"));
        m_list->Cell(row, kWhere, text);
        m_list->InvalidateCell(row, kWhere);
        Commit();
    }
    // A click in the Where column is always consumed, even when the menu closes without a choice.
    return true;
}

bool MailboxRuleEditor::SortColumn(qint32)
{
    // Header clicks never sort, so the rows keep rule order.
    m_list->SortedColumn(-1);
    return true;
}

bool MailboxRuleEditor::CellBackgroundPaint(Graphics &g, qint32 row, qint32 column)
{
    if (!m_list->RowInBounds(row) || column != kWhere)
        return false;
    const qint32 scale = qMax(1, qint32(std::lround(ExtensionRectControl::BackingScaleFactorTVX(m_list))));
    // The pop-up sits 4 points in from each side and is centred in the row: with 20-point rows,
    // (20 - 18) / 2 puts it 1 point from the top.
    ExtensionGraphics::DrawFlatPopupTVX(g, 4, (m_list->RowHeight() - 18) / 2, scale, m_list->Cell(row, kWhere),
                                        nullptr, -1, g.width() - 8, 0, false, true, true);
    return false;
}

bool MailboxRuleEditor::CellTextPaint(Graphics &g, qint32 row, qint32 column, qint32 x, qint32 y)
{
    // An empty cell in either column shows the not-specified text instead.
    if (m_list->Cell(row, column).isEmpty()) {
        ListEditStrip::paintNotSpecified(*m_list, g, row, column, x, y);
        return true;
    }
    // The pop-up button already shows the "Where" text.
    return column == kWhere;
}

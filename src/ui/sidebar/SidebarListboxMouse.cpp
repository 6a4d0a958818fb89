// SPDX-License-Identifier: GPL-3.0-or-later
// The sidebar list and the mouse: cell checkboxes, presses on the pinned
// header, column resizing from inside the rows, drag-selection, double
// clicks, the wheel, dragging rows out as text, the guard against dragging
// rows across a header row, and the comparison of rows for sorting.
#include "ui/sidebar/SidebarListbox.h"

#include "core/FWDate.h"
#include "core/FrameworkText.h"
#include "core/ListSortRule.h"
#include "core/VariantKind.h"
#include "platform/gui/Keyboard.h"

#include <QApplication>
#include <QMenu>

namespace {

double numberOf(const QVariant &value)
{
    return VariantKind::of(value) == VariantKind::String ? FWText::Val(value.toString()) : value.toDouble();
}

using ListSortRule::compareNumbers;

} // namespace

bool SidebarListbox::isNumericValue(const QVariant &value)
{
    // Integers and floating values are numeric, and so are strings that FWText::IsNumeric accepts.
    // Dates, booleans, nil and other kinds are not.
    switch (VariantKind::of(value)) {
    case VariantKind::Int32:
    case VariantKind::Int64:
    case VariantKind::Single:
    case VariantKind::Double:
        return true;
    case VariantKind::String:
        return FWText::IsNumeric(value.toString());
    default:
        return false;
    }
}

// --- clicks

bool SidebarListbox::CellClick(int row, int column, int x, int y)
{
    // Handle_DoubleClick reads this position later to decide whether to start editing a cell.
    LastCellClickColumn = column;
    LastCellClickRow = row;
    if (RowInBounds(row) && cellHasCheckbox(row, column)) {
        const qint32 boxHeight = GetCheckboxImage(false)->HeightTVX();
        const qint32 indent = AbsoluteCellIndentTVX(row, column);
        const qint32 top = (RowHeight() - boxHeight) / 2;
        // The hit box runs across the checkbox room from the cell indent, and down the image
        // height centred in the row. Example: row height 20 and box height 14 give y from 3 to 17.
        if (x >= indent && x <= indent + checkboxRoom() && y >= top && y <= top + boxHeight) {
            // Flips the framework check state. Returning true keeps the holder's CellClick from
            // seeing this click.
            CellCheck(row, column, !fw::Listbox::CellCheck(row, column));
            return true;
        }
    }
    return on.CellClick ? on.CellClick(row, column, x, y) : false;
}

// Tests only column 0 and ignores y. The checkbox starts at 20 in folder rows (type 1) and at 4 in
// all other rows.
bool SidebarListbox::ClickWasInCheckbox(qint32 row, qint32 column, qint32 x, qint32 y)
{
    Q_UNUSED(y)
    if (!RowInBounds(row) || column != 0)
        return false;
    const qint32 start = rowInfo(row).RowType == 1 ? 20 : 4;
    return x >= start && x <= start + GetCheckboxImage(false)->WidthTVX();
}

qint32 SidebarListbox::ColumnFromXY(qint32 x, qint32 y, bool useFramework)
{
    if (useFramework)
        return fw::Listbox::ColumnFromXY(x, y);
    // Walks the columns from the scrolled left edge. Both ends of a column are inclusive, so a
    // shared border pixel belongs to the left column. An x past the last column gives -1.
    qint32 left = -ScrollPositionX();
    for (qint32 column = 0; column < ColumnCount(); ++column) {
        const qint32 width = WidthActual(column);
        if (x >= left && x <= left + width)
            return column;
        left += width;
    }
    return -1;
}

bool SidebarListbox::MouseDown(int x, int y)
{
    LastClickedRow = RowFromXY(x, y);
    LastClickedColumn = ColumnFromXY(x, y, false);
    MouseDownX = x;
    MouseDownY = y;
    // Here x is made relative to the clicked column by subtracting the widths before it; the
    // scroll offset is not applied. With column -1, x stays as it is.
    qint32 columnX = x;
    for (qint32 column = 0; column < LastClickedColumn; ++column)
        columnX -= WidthActual(column);

    // A press within 2 pixels of a column's right edge starts a resize if that column allows it.
    // The start and the distance to the edge are kept, so MouseDrag holds the grab point under the
    // pointer.
    if (ColumnsResizable() && mColumnsResizableFromRows) {
        qint32 left = -ScrollPositionX();
        for (qint32 column = 0; column < ColumnCount(); ++column) {
            const qint32 width = WidthActual(column);
            if (x >= left && x <= left + width) {
                ColumnDownLocalStart = left;
                ColumnDownDistToEnd = left + width - x;
                if (ColumnDownDistToEnd <= 2) {
                    ColumnDownNum = column;
                    if (UserResizable(column)) {
                        CurrentlyResizingColumn = true;
                        return true;
                    }
                }
            }
            left += width;
        }
    }

    // The pinned header takes the press. A right press lets the holder fill a menu that is then
    // thrown away. Other presses mark the header as pressed unless its type is 1, and redraw the
    // cell. Returning true stops the holder's MouseDown.
    if (ColumnInBounds(LastClickedColumn) && VisualRowIsEntireListHeaderTVX(LastClickedRow)) {
        if (pressedButton() == Qt::RightButton) {
            // The holder may fill a menu here; none is shown over the
            // header, and the click is the header's.
            QMenu base;
            if (on.ConstructContextualMenu)
                on.ConstructContextualMenu(base, x, y);
        } else {
            if (HeaderType(LastClickedColumn) != 1)
                CurrentlyPressingHeader = true;
            InvalidateCell(LastClickedRow, LastClickedColumn);
        }
        return true;
    }
    // The holder receives both the window x and the column-relative x.
    return on.MouseDown ? on.MouseDown(x, y, columnX, LastClickedRow, LastClickedColumn) : false;
}

void SidebarListbox::MouseDrag(int x, int y)
{
    // The holder's MouseDrag runs first, whatever the drag is doing.
    if (on.MouseDrag)
        on.MouseDrag(x, y);
    if (CurrentlyResizingColumn) {
        // The new width is the pointer x less the column's left edge, plus the grab distance, and
        // never below the minimum. Example: left 100, distance 2, x 180 gives 82. Marking the
        // column as user-set keeps growColumnWidths from widening it again.
        const qint32 width = qMax(x - ColumnDownLocalStart + ColumnDownDistToEnd, MinWidthActual(ColumnDownNum));
        WidthSetByUser(ColumnDownNum, true);
        WidthActual(ColumnDownNum, width);
        ColumnWidths(ColumnWidths());
    } else if (!CurrentlyPressingHeader) {
        SetSelectionFromXY(x, y);
    }
}

void SidebarListbox::MouseUp(int x, int y)
{
    // Ending a resize restores the cursor. The holder's MouseUp still gets the release.
    if (CurrentlyResizingColumn) {
        CurrentlyResizingColumn = false;
        viewport()->unsetCursor();
        if (on.MouseUp)
            on.MouseUp(x, y);
        return;
    }
    // A header press sorts only if the pressed row is still the pinned header at release. The
    // holder's MouseUp does not get this release.
    if (CurrentlyPressingHeader) {
        CurrentlyPressingHeader = false;
        if (ColumnInBounds(LastClickedColumn) && VisualRowIsEntireListHeaderTVX(LastClickedRow)) {
            const qint32 column = LastClickedColumn;
            if (SortedColumn() == column) {
                // Pressing the sorted column turns direction 1 into -1; any other value becomes 1.
                ColumnSortDirection(column, ColumnSortDirection(column) == 1 ? -1 : 1);
                Sort();
            } else {
                // The sort column setter only chooses the column; the press
                // sorts, as it does on the sort column.
                SortedColumn(column);
                Sort();
            }
            // Calls the holder directly, so the virtual HeaderPressed is not involved.
            if (on.HeaderPressed)
                on.HeaderPressed(column);
        }
        InvalidateCell(LastClickedRow, -1);
        return;
    }
    if (on.MouseUp)
        on.MouseUp(x, y);
}

void SidebarListbox::MouseMove(int x, int y)
{
    if (on.MouseMove)
        on.MouseMove(x, y);
    // While a resize runs, the cursor is left as it is.
    if (!ColumnsResizable() || !mColumnsResizableFromRows || CurrentlyResizingColumn)
        return;
    qint32 left = -ScrollPositionX();
    for (qint32 column = 0; column < ColumnCount(); ++column) {
        const qint32 width = WidthActual(column);
        if (x >= left && x <= left + width) {
            // Shows the split cursor within 2 pixels of the right edge, the same band in which
            // MouseDown starts a resize.
            if (left + width - x < 3)
                viewport()->setCursor(Qt::SplitHCursor);
            else
                viewport()->unsetCursor();
            return;
        }
        left += width;
    }
    viewport()->unsetCursor();
}

void SidebarListbox::MouseEnter()
{
    MouseWithinBounds = true;
}

void SidebarListbox::MouseExit()
{
    MouseWithinBounds = false;
}

void SidebarListbox::SetSelectionFromXY(qint32 x, qint32 y)
{
    const qint32 row = RowFromXY(x, y);
    const qint32 current = ListIndex();
    // Header rows, rows out of range and the current row never change the selection.
    if (!RowInBounds(row) || isHeaderRow(row) || row == current)
        return;
    if (fw::Keyboard::AsyncShiftKey()) {
        // The range runs from the current row, exclusive, to the target, inclusive. Example:
        // current 5 and target 9 give 6–9; target 2 gives 2–4. Header rows are left out.
        const qint32 first = row < current ? row : current + 1;
        const qint32 last = row < current ? current - 1 : row;
        QList<int> rows;
        for (qint32 r = first; r <= last; ++r) {
            if (!isHeaderRow(r))
                rows << r;
        }
        // The list was scrolled with the button held: the range can hold
        // most of a long list, so it is selected as one change.
        selectRows(rows);
    } else if (fw::Keyboard::AsyncCommandKey()) {
        Selected(row, !Selected(row));
    } else {
        ListIndex(row);
    }
}

void SidebarListbox::DoubleClick()
{
    Handle_DoubleClick();
    if (on.DoubleClick)
        on.DoubleClick();
}

void SidebarListbox::Handle_DoubleClick()
{
    const qint32 current = ListIndex();
    // In a hierarchical list, a folder row (type 1) opens or closes.
    if (current != -1 && Hierarchical() && RowTypeForIndex(current) == 1)
        Expanded(current, !Expanded(current));
    // Editing uses the cell from the last CellClick. Only cell types 3 and 4 start editing.
    if (CellInBounds(LastCellClickRow, LastCellClickColumn)) {
        const int type = CellType(LastCellClickRow, LastCellClickColumn);
        if (type == 3 || type == 4)
            EditCell(LastCellClickRow, LastCellClickColumn);
    }
}

bool SidebarListbox::MouseWheel(int x, int y, int deltaX, int deltaY)
{
    // The holder can take the wheel event completely.
    if (on.MouseWheel && on.MouseWheel(x, y, deltaX, deltaY))
        return true;
    // Vertical scrolling is capped at ListCount minus the visible rows plus 1; there is no lower
    // bound here. Example: 50 rows with 10 visible gives at most 41. Horizontal scrolling is
    // clamped to 0 up to total width minus view width.
    ScrollPosition(qMin(ScrollPosition() + deltaY, ListCount() - VisibleRowCountTVX() + 1));
    ScrollPositionX(qMax(qMin(ScrollPositionX() + deltaX, GetTotalColumnWidths() - width()), 0));
    UpdateScrollbar();
    return true;
}

// --- rows opening and closing, pass-through events

void SidebarListbox::CollapseRow(int row)
{
    if (on.CollapseRow)
        on.CollapseRow(row);
    UpdateScrollbar();
}

void SidebarListbox::ExpandRow(int row)
{
    if (on.ExpandRow)
        on.ExpandRow(row);
    UpdateScrollbar();
    // Expanding also repaints, since the new rows must be drawn.
    Invalidate(true);
}

bool SidebarListbox::HeaderPressed(int column)
{
    return on.HeaderPressed ? on.HeaderPressed(column) : false;
}

bool SidebarListbox::ConstructContextualMenu(QMenu &base, int x, int y)
{
    return on.ConstructContextualMenu ? on.ConstructContextualMenu(base, x, y) : false;
}

void SidebarListbox::CellAction(int row, int column)
{
    if (on.CellAction)
        on.CellAction(row, column);
}

// --- dragging

bool SidebarListbox::DragReorderRows(int newPosition, int parentRow)
{
    // Every row from the current one to the target, both included, is checked. A header anywhere
    // along the way beeps and returns true, so the holder never sees the move. A move to the same
    // position is not checked.
    const qint32 current = ListIndex();
    if (newPosition != current) {
        const qint32 step = newPosition < current ? -1 : 1;
        for (qint32 row = current;; row += step) {
            if (isHeaderRow(row)) {
                QApplication::beep();
                return true;
            }
            if (row == newPosition)
                break;
        }
    }
    return on.DragReorderRows ? on.DragReorderRows(newPosition, parentRow) : false;
}

// The holder goes first. Without it there is no drag while resizing or when dragging is disabled.
bool SidebarListbox::DragRow(fw::DragItem &drag, int row)
{
    if (on.DragRow && on.DragRow(drag, row))
        return true;
    if (CurrentlyResizingColumn || !EnableDrag())
        return false;
    QStringList lines;
    // The heading line comes first only when every row is selected.
    if (SelCount() == ListCount() && HasHeading())
        lines << Heading(-1);
    const QList<int> rows = selectedRows();
    for (int selected : rows) {
        QStringList cells;
        for (qint32 column = 0; column < ColumnCount(); ++column)
            cells << Cell(selected, column);
        // Each selected row becomes one line of tab-separated cells. Lines are joined with
        // newlines.
        lines << cells.join(QLatin1Char('\t'));
    }
    drag.Text = lines.join(QLatin1Char('\n'));
    return true;
}

// --- comparison

bool SidebarListbox::isWholeListHeaderForSort(qint32 row)
{
    // The row's own flag: the row at the scroll position that the pinned
    // header covers is an ordinary row, and sorts as one.
    if (!m_sortFacts.empty())
        return m_sortFacts[size_t(row)].wholeListHeader;
    // Outside a sort, the flag is read live from the row's record.
    return rowInfo(row).RowIsEntireListHeader;
}

int SidebarListbox::compareTags(const QVariant &a, const QVariant &b) const
{
    // Kinds are tried in order: numbers if either side is numeric, then dates, booleans, nil, and
    // finally case-insensitive text, normalised to -1, 0 or 1.
    if (isNumericValue(a) || isNumericValue(b))
        return compareNumbers(numberOf(a), numberOf(b));
    const bool dateA = VariantKind::of(a) == VariantKind::Date;
    const bool dateB = VariantKind::of(b) == VariantKind::Date;
    if (dateA || dateB) {
        // A non-date compares above a date, so dates sort before other values.
        if (!dateA)
            return 1;
        if (!dateB)
            return -1;
        return compareNumbers(a.value<FWDate>().TotalSeconds(), b.value<FWDate>().TotalSeconds());
    }
    const bool boolA = VariantKind::of(a) == VariantKind::Boolean;
    const bool boolB = VariantKind::of(b) == VariantKind::Boolean;
    if (boolA || boolB) {
        const bool trueA = boolA && a.toBool();
        const bool trueB = boolB && b.toBool();
        // A non-boolean counts as false, so only a true value ranks above the rest.
        return trueA && !trueB ? 1 : (!trueA && trueB ? -1 : 0);
    }
    const bool nilA = VariantKind::of(a) == VariantKind::Nil;
    const bool nilB = VariantKind::of(b) == VariantKind::Nil;
    if (nilA || nilB)
        return nilA && nilB ? 0 : (nilA ? -1 : 1);
    const int order = a.toString().compare(b.toString(), Qt::CaseInsensitive);
    return order > 0 ? 1 : (order < 0 ? -1 : 0);
}

bool SidebarListbox::CompareRows(int row1, int row2, int column, int &result)
{
    const bool header1 = isWholeListHeaderForSort(row1);
    const bool header2 = isWholeListHeaderForSort(row2);
    // Two whole-list headers are equal.
    if (header1 && header2) {
        result = 0;
        return true;
    }
    if (header1 || header2) {
        const qint32 sorted = SortedColumn();
        // A header against any other row gives -1 when nothing is sorted or the direction is 1,
        // and +1 otherwise, so its side changes with the direction.
        const int first = sorted == -1 || ColumnSortDirection(sorted) == 1 ? -1 : 1;
        result = header1 ? first : -first;
        return true;
    }
    if (on.CompareRows && on.CompareRows(row1, row2, column, result))
        return true;
    // A column of -1 with no holder answer leaves the comparison to the framework.
    if (column == -1)
        return false;
    if (CompareRowsCellTag) {
        result = compareTags(holderCellTag(row1, column), holderCellTag(row2, column));
        return true;
    }
    // During a sort, the text facts cached by sortStarting are used. Otherwise each call reads
    // both cells again.
    if (!m_sortFacts.empty())
        return ListSortRule::comparedAsNumbers(m_sortFacts[size_t(row1)].cell, m_sortFacts[size_t(row2)].cell, result);
    return ListSortRule::comparedAsNumbers(ListSortRule::factsOf(Cell(row1, column)),
                                           ListSortRule::factsOf(Cell(row2, column)), result);
}

void SidebarListbox::sortStarting(int column)
{
    // A sort compares every row many times: what the comparison reads of a
    // row is read once.
    m_sortFacts.assign(size_t(ListCount()), SortFacts());
    for (qint32 row = 0; row < ListCount(); ++row) {
        SortFacts &facts = m_sortFacts[size_t(row)];
        facts.wholeListHeader = rowInfo(row).RowIsEntireListHeader;
        // Cell text facts are cached only when comparing by text; tag comparison never reads them.
        if (!CompareRowsCellTag)
            facts.cell = ListSortRule::factsOf(Cell(row, column));
    }
}

void SidebarListbox::sortFinished()
{
    // Once the cache is empty, isWholeListHeaderForSort and CompareRows read the rows live again.
    m_sortFacts.clear();
}

bool SidebarListbox::sortsByRanks(int)
{
    // The holder's comparison and the cell tags decide instead of the
    // texts, and the whole-list header goes first whatever its text.
    if (on.CompareRows || CompareRowsCellTag)
        return false;
    // Any stored row record flagged as the whole-list header blocks rank sorting. Tags that hold
    // no record are skipped.
    for (const QVariant *tag : storedRowTags()) {
        if (const SidebarListboxData *record = recordHeldIn(tag); record && record->RowIsEntireListHeader)
            return false;
    }
    return true;
}

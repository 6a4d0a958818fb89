// SPDX-License-Identifier: GPL-3.0-or-later
// The list box's columns, heading, geometry, scrolling and sorting.
#include "platform/gui/Listbox.h"

#include "platform/gui/ListboxColumnWidths.h"
#include "platform/gui/ListboxHeaderModel.h"
#include "platform/gui/SystemLook.h"
#include "platform/system/FWErrors.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace fw {

// --- geometry

QFont Listbox::listFont() const
{
    // Both the rows and the cell editor that EditCell opens take this font, so the text in an edit
    // field matches the cell text.
    return SystemLook::font(m_textFont, m_textSize);
}

// A positive DefaultRowHeight wins. Otherwise the height is measured from the font once and cached
// in m_automaticRowHeight, which TextFont and TextSize reset to -1. A font 14 pixels high gives
// max(18, 20) = 20, and one 10 pixels high gives 18.
int Listbox::RowHeight() const
{
    if (m_defaultRowHeight > 0)
        return m_defaultRowHeight;
    if (m_automaticRowHeight < 0)
        m_automaticRowHeight = qMax(18, QFontMetrics(listFont()).height() + 6);
    return m_automaticRowHeight;
}

// Zero or a negative height hands the choice back to the font-measured height. The layout is
// rescheduled because the scroll range and page steps depend on the row height.
void Listbox::DefaultRowHeight(int height)
{
    m_defaultRowHeight = height;
    scheduleLayout();
}

// While hidden, the height comes from the contents rectangle less the heading's hinted height, not
// from the viewport. Only whole rows count, so 250 pixels at 20 per row give 12.
int Listbox::visibleRowCount() const
{
    const int height = isVisible() ? viewport()->height()
                                   : contentsRect().height() - (m_hasHeading ? m_header->sizeHint().height() : 0);
    return qMax(0, height / RowHeight());
}

// This is the top row the list may scroll to, never below zero. With 100 rows and 20 visible it is
// 81, and with 10 rows and 20 visible it is 0.
int Listbox::maxScrollPosition() const
{
    return qMax(0, ListCount() - visibleRowCount() + 1);
}

// The top row is clamped to 0..maxScrollPosition and stored, and the bar is moved with its signals
// blocked, so scrollContentsBy does not run a second time for the same move. An open edit is
// cancelled because the editor stays at the old cell's pixels.
void Listbox::ScrollPosition(int row)
{
    const int held = qBound(0, row, maxScrollPosition());
    // This returns early only when the stored row and the bar already agree. ensureLayout sets
    // m_scrollPosition to -1 first to force a full pass.
    if (held == m_scrollPosition && verticalScrollBar()->value() == held)
        return;
    m_scrollPosition = held;
    QScrollBar *bar = verticalScrollBar();
    // The bar's range can lag the row count until the pending layout runs, so it is widened first
    // and setValue is not clipped.
    if (bar->maximum() < held)
        setScrollRange(bar, held);
    const QSignalBlocker blocker(bar);
    bar->setValue(held);
    if (m_editor)
        cancelEdit();
    viewport()->update();
}

// This is the horizontal offset in pixels, clamped to the total column width minus the visible
// width. For example, columns totalling 900 in a 600-pixel view allow 0..300. The heading is
// offset by the same amount so each heading stays over its column.
void Listbox::ScrollPositionX(int pixels)
{
    const int rowsWidth = isVisible() ? viewport()->width() : contentsRect().width();
    const int held = qBound(0, pixels, qMax(0, totalColumnWidth() - rowsWidth));
    // Only the stored value is compared here, so ensureLayout resets it to -1 to push the value
    // into the bar and the heading again.
    if (held == m_scrollPositionX)
        return;
    m_scrollPositionX = held;
    QScrollBar *bar = horizontalScrollBar();
    if (bar->maximum() < held)
        setScrollRange(bar, held);
    const QSignalBlocker blocker(bar);
    bar->setValue(held);
    m_header->setOffset(held);
    viewport()->update();
}

// Each range change in this file goes through here, so scrollContentsBy can tell these range
// changes apart from scrolling.
void Listbox::setScrollRange(QScrollBar *bar, int maximum)
{
    // Not under a signal blocker: the scroll area shows or hides an
    // as-needed bar when it hears of the new range. A value the range cuts
    // back is no scroll of the user's; the caller sets the value it holds.
    const QScopedValueRollback<bool> setting(m_settingScrollRange, true);
    bar->setRange(0, maximum);
}

// Qt calls this when a bar's value changes. The list paints rows from its stored positions, so
// this copies the bar values, moves the heading and repaints instead of shifting pixels. It
// ignores calls made while setScrollRange changes a range.
void Listbox::scrollContentsBy(int, int)
{
    if (m_settingScrollRange)
        return;
    m_scrollPosition = verticalScrollBar()->value();
    m_scrollPositionX = horizontalScrollBar()->value();
    m_header->setOffset(m_scrollPositionX);
    if (m_editor)
        cancelEdit();
    viewport()->update();
}

// This gives a column's left edge in viewport coordinates: the widths of the columns before it,
// less the horizontal scroll. With widths 100 and 150 and a scroll of 30, column 2 starts at 220.
// A column index past the end stops at the total width.
int Listbox::columnLeft(int column) const
{
    int left = -m_scrollPositionX;
    for (int c = 0; c < column && c < ColumnCount(); ++c)
        left += m_columns.at(c).widthActual;
    return left;
}

int Listbox::totalColumnWidth() const
{
    int total = 0;
    for (const ColumnState &column : m_columns)
        total += column.widthActual;
    return total;
}

// Only y matters. The row is the top row plus whole row heights, so y 45 with 20-pixel rows and
// top row 10 gives 12. Points above the rows or below the last row give -1.
int Listbox::RowFromXY(int x, int y) const
{
    Q_UNUSED(x)
    if (y < 0)
        return -1;
    const int row = m_scrollPosition + y / RowHeight();
    return row < ListCount() ? row : -1;
}

// This walks the columns with the same offsets as columnLeft. A point outside every column's span,
// such as one right of the last column, gives -1.
int Listbox::ColumnFromXY(int x, int y) const
{
    Q_UNUSED(y)
    int left = -m_scrollPositionX;
    for (int column = 0; column < ColumnCount(); ++column) {
        const int width = m_columns.at(column).widthActual;
        if (x >= left && x < left + width)
            return column;
        left += width;
    }
    return -1;
}

// This is a cell's pixel rectangle in the viewport, and a row above the top row gets a negative
// top. Column -1 asks for the whole row, as wide as the viewport or the columns, whichever is
// wider.
QRect Listbox::cellRect(int row, int column) const
{
    const int top = (row - m_scrollPosition) * RowHeight();
    if (column < 0)
        return QRect(0, top, qMax(viewport()->width(), totalColumnWidth()), RowHeight());
    return QRect(columnLeft(column), top, WidthActual(column), RowHeight());
}

// The list repaints at once but defers the layout to the event loop. m_layoutPending makes any
// number of calls within one pass queue a single ensureLayout.
void Listbox::scheduleLayout()
{
    viewport()->update();
    if (m_layoutPending)
        return;
    m_layoutPending = true;
    // Filling a list adds rows one by one; the scroll bars are set once
    // the filling is done.
    QTimer::singleShot(0, this, &Listbox::ensureLayout);
}

// The heading is placed above the rows through a top viewport margin, and the column widths are
// laid out for the current width. Then both bars get their ranges and page steps, and the stored
// positions are applied again so they are clamped to the new ranges.
void Listbox::ensureLayout()
{
    m_layoutPending = false;
    // Setting the margins resizes the rows area, which asks for the layout
    // again.
    if (m_inLayout)
        return;
    m_inLayout = true;
    // The guard clears m_inLayout however the function leaves, exceptions included.
    const auto done = qScopeGuard([this] { m_inLayout = false; });
    const int headerHeight = m_hasHeading ? m_header->sizeHint().height() : 0;
    setViewportMargins(0, headerHeight, 0, 0);
    const QRect contents = contentsRect();
    m_header->setGeometry(contents.left(), contents.top(), viewport()->width(), headerHeight);
    m_header->setVisible(m_hasHeading);
    relayoutColumns();

    QScrollBar *vertical = verticalScrollBar();
    setScrollRange(vertical, maxScrollPosition());
    vertical->setPageStep(qMax(1, visibleRowCount()));
    QScrollBar *horizontal = horizontalScrollBar();
    setScrollRange(horizontal, qMax(0, totalColumnWidth() - viewport()->width()));
    horizontal->setPageStep(qMax(1, viewport()->width()));
    // A horizontal arrow click moves by one row height in pixels.
    horizontal->setSingleStep(qMax(1, RowHeight()));
    const int scroll = m_scrollPosition;
    // With the stored value at -1, ScrollPosition sees a change and pushes the clamped row into
    // the bar even when the row has not moved.
    m_scrollPosition = -1;
    ScrollPosition(scroll);
    const int scrollX = m_scrollPositionX;
    m_scrollPositionX = -1;
    ScrollPositionX(scrollX);
}

// A new size changes the column widths and scroll ranges, so the layout runs now rather than
// waiting on the timer.
void Listbox::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    ensureLayout();
}

// The list is laid out once it is visible, and then Open is raised, which raiseOpen lets through
// only on the first show.
void Listbox::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    ensureLayout();
    raiseOpen();
}

// --- columns

void Listbox::relayoutColumns()
{
    // The width expressions and their limits go to ListboxColumnWidths::layout, and one width per
    // column is read back. The list repaints only when some width moved. The heading is synced
    // either way, since its sections can differ even when the stored widths do not.
    QStringList expressions;
    QList<int> minimums;
    QList<int> maximums;
    for (const ColumnState &column : std::as_const(m_columns)) {
        expressions << column.widthExpression;
        minimums << column.minWidth;
        maximums << column.maxWidth;
    }
    // The width is chosen as visibleRowCount chooses its height: the viewport when visible, the
    // contents rectangle otherwise.
    const int width = isVisible() ? viewport()->width() : contentsRect().width();
    const QList<int> widths = ListboxColumnWidths::layout(expressions, width, minimums, maximums);
    bool changed = false;
    for (int column = 0; column < ColumnCount(); ++column) {
        changed = changed || m_columns[column].widthActual != widths.at(column);
        m_columns[column].widthActual = widths.at(column);
    }
    syncHeader();
    if (changed)
        viewport()->update();
}

// This pushes the widths, resize modes and sort arrow into the heading view. m_syncingHeader marks
// the resizes made here, so headerSectionResized does not take them for the user's drags. A
// section is resizable only when both the list-wide flag and the column's own flag are on.
void Listbox::syncHeader()
{
    m_syncingHeader = true;
    for (int column = 0; column < ColumnCount() && column < m_header->count(); ++column) {
        const ColumnState &state = m_columns.at(column);
        m_header->setSectionResizeMode(column, m_columnsResizable && state.userResizable ? QHeaderView::Interactive
                                                                                        : QHeaderView::Fixed);
        if (m_header->sectionSize(column) != state.widthActual)
            m_header->resizeSection(column, state.widthActual);
    }
    // The arrow shows on m_headingIndex. Any direction other than -1 shows as ascending.
    if (m_headingIndex >= 0 && m_headingIndex < ColumnCount()) {
        m_header->setSortIndicatorShown(true);
        m_header->setSortIndicator(m_headingIndex, m_columns.at(m_headingIndex).sortDirection == -1
                                                      ? Qt::DescendingOrder
                                                      : Qt::AscendingOrder);
    } else {
        m_header->setSortIndicatorShown(false);
    }
    m_syncingHeader = false;
}

// When the user drags a heading edge, the new width becomes the column's fixed expression and the
// column is marked as set by the user.
void Listbox::headerSectionResized(int column, int, int newSize)
{
    if (m_syncingHeader || column < 0 || column >= ColumnCount())
        return;
    m_columns[column].widthSetByUser = true;
    WidthActual(column, newSize);
}

// This throws for fewer than one column. An open edit is cancelled first because its column may
// go. A sorted column or heading index that no longer exists falls back to -1. The heading model
// gets the full new list, which resets it when the count changed.
void Listbox::ColumnCount(int count)
{
    if (count < 1)
        throw OutOfBoundsException(QStringLiteral("A list has at least one column, not %1.").arg(count));
    cancelEdit();
    m_columns.resize(count);
    if (m_sortedColumn >= count)
        m_sortedColumn = -1;
    if (m_headingIndex >= count)
        m_headingIndex = -1;
    QStringList headings;
    for (const ColumnState &column : std::as_const(m_columns))
        headings << column.heading;
    m_headerModel->setHeadings(headings);
    relayoutColumns();
    scheduleLayout();
}

// The width expressions are joined with commas, one per column, in column order.
QString Listbox::ColumnWidths() const
{
    QStringList expressions;
    for (const ColumnState &column : m_columns)
        expressions << column.widthExpression;
    return expressions.join(QLatin1Char(','));
}

// The text is parsed into expressions and one is read per column, and then the widths are laid out
// again.
void Listbox::ColumnWidths(const QString &widths)
{
    const QStringList expressions = ListboxColumnWidths::parse(widths, ColumnCount());
    for (int column = 0; column < ColumnCount(); ++column)
        m_columns[column].widthExpression = expressions.at(column);
    relayoutColumns();
    scheduleLayout();
}

// This is the width the last layout gave the column, in pixels.
int Listbox::WidthActual(int column) const
{
    checkColumn(column);
    return m_columns.at(column).widthActual;
}

// This fixes the column at a pixel width by replacing its expression with that number. Negative
// widths become 0.
void Listbox::WidthActual(int column, int width)
{
    checkColumn(column);
    m_columns[column].widthExpression = QString::number(qMax(0, width));
    relayoutColumns();
    scheduleLayout();
}

int Listbox::MinWidthActual(int column) const
{
    checkColumn(column);
    return m_columns.at(column).minWidth;
}

// This takes effect through an immediate relayout. Unlike WidthActual, no deferred layout is
// scheduled.
void Listbox::MinWidthActual(int column, int width)
{
    checkColumn(column);
    m_columns[column].minWidth = width;
    relayoutColumns();
}

int Listbox::MaxWidthActual(int column) const
{
    checkColumn(column);
    return m_columns.at(column).maxWidth;
}

void Listbox::MaxWidthActual(int column, int width)
{
    checkColumn(column);
    m_columns[column].maxWidth = width;
    relayoutColumns();
}

bool Listbox::UserResizable(int column) const
{
    checkColumn(column);
    return m_columns.at(column).userResizable;
}

// Only the heading's resize mode changes here, and the widths stay as they are.
void Listbox::UserResizable(int column, bool on)
{
    checkColumn(column);
    m_columns[column].userResizable = on;
    syncHeader();
}

bool Listbox::WidthSetByUser(int column) const
{
    checkColumn(column);
    return m_columns.at(column).widthSetByUser;
}

// headerSectionResized also sets this flag when the user drags a heading edge.
void Listbox::WidthSetByUser(int column, bool set)
{
    checkColumn(column);
    m_columns[column].widthSetByUser = set;
}

int Listbox::ColumnAlignment(int column) const
{
    checkColumn(column);
    return m_columns.at(column).alignment;
}

void Listbox::ColumnAlignment(int column, int alignment)
{
    checkColumn(column);
    m_columns[column].alignment = alignment;
    InvalidateCell(-1, column);
}

int Listbox::ColumnSortDirection(int column) const
{
    checkColumn(column);
    return m_columns.at(column).sortDirection;
}

// Only the heading arrow is updated. The rows are not sorted again until Sort runs.
void Listbox::ColumnSortDirection(int column, int direction)
{
    checkColumn(column);
    m_columns[column].sortDirection = direction;
    syncHeader();
}

int Listbox::HeaderType(int column) const
{
    checkColumn(column);
    return m_columns.at(column).headerType;
}

// A type of 1 makes pressHeaderImpl ignore presses on this heading.
void Listbox::HeaderType(int column, int type)
{
    checkColumn(column);
    m_columns[column].headerType = type;
}

void Listbox::ColumnsResizable(bool on)
{
    m_columnsResizable = on;
    syncHeader();
}

// The layout runs at once, since the heading's height becomes a viewport margin.
void Listbox::HasHeading(bool on)
{
    m_hasHeading = on;
    ensureLayout();
}

// Column -1 gives every heading, joined by tabs.
QString Listbox::Heading(int column) const
{
    if (column == -1) {
        QStringList headings;
        for (const ColumnState &state : m_columns)
            headings << state.heading;
        return headings.join(QLatin1Char('\t'));
    }
    checkColumn(column);
    return m_columns.at(column).heading;
}

// Column -1 splits a tab-separated text over the columns. Columns with no part get an empty
// heading, and extra parts are dropped.
void Listbox::Heading(int column, const QString &text)
{
    if (column == -1) {
        const QStringList headings = text.split(QLatin1Char('\t'));
        for (int c = 0; c < ColumnCount(); ++c)
            Heading(c, headings.value(c));
        return;
    }
    checkColumn(column);
    m_columns[column].heading = text;
    m_headerModel->setHeading(column, text);
}

// This measures the heading text in the heading view's own font, in fractional pixels.
double Listbox::headingTextWidth(int column) const
{
    return QFontMetricsF(m_header->font(), m_header).horizontalAdvance(Heading(column));
}

// An out-of-range column hides the arrow rather than failing.
void Listbox::HeadingIndex(int column)
{
    m_headingIndex = column >= 0 && column < ColumnCount() ? column : -1;
    syncHeader();
}

// This sets the column Sort uses without sorting. An out-of-range column turns sorting off.
void Listbox::SortedColumn(int column)
{
    m_sortedColumn = column >= 0 && column < ColumnCount() ? column : -1;
    viewport()->update();
}

// A press from code never flips the direction. Only a click on the heading that is already sorted
// does.
void Listbox::PressHeader(int column)
{
    checkColumn(column);
    pressHeaderImpl(column, false);
}

// A click on a section beyond the list's columns is ignored.
void Listbox::headerSectionClicked(int column)
{
    if (column < 0 || column >= ColumnCount())
        return;
    pressHeaderImpl(column, column == m_sortedColumn);
}

// If HeaderPressed returns true, or the heading is of type 1, the press stops before anything
// changes. Otherwise the direction flips when asked (1 becomes -1, anything else becomes 1), and
// the column becomes both the arrow's column and the sorted one. SortColumn gets the first chance
// to sort, and the list sorts itself only when it returns false.
void Listbox::pressHeaderImpl(int column, bool turnDirection)
{
    if (HeaderPressed(column) || m_columns.at(column).headerType == 1)
        return;
    if (turnDirection)
        m_columns[column].sortDirection = m_columns.at(column).sortDirection == 1 ? -1 : 1;
    m_headingIndex = column;
    m_sortedColumn = column;
    syncHeader();
    if (!SortColumn(column))
        Sort();
}

// --- sorting

int Listbox::compare(int row1, int row2, int column, const std::vector<QString> &keys)
{
    // CompareRows may decide the order by filling result. Otherwise the case-folded texts compare
    // exactly, so "apple" sorts before "Banana".
    int result = 0;
    if (CompareRows(row1, row2, column, result))
        return result;
    return keys[size_t(row1)].compare(keys[size_t(row2)]);
}

// stable_sort keeps rows that compare equal in their current order. For direction -1 a row goes
// first when it compares greater, which gives a descending order with ties still in their old
// order.
void Listbox::sortRange(std::vector<int> &rows, int column, int direction, const std::vector<QString> &keys)
{
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        const int result = compare(a, b, column, keys);
        return direction == -1 ? result > 0 : result < 0;
    });
}

// Ranks are used only in source mode, when the source offers SortRanks, sortsByRanks allows the
// column, and the source fills exactly one rank per source row. In any other case Sort falls back
// to comparing rows.
bool Listbox::holderRanks(int column, std::vector<qint32> &ranks)
{
    if (!m_sourceMode || !m_source.SortRanks || !sortsByRanks(column))
        return false;
    ranks.clear();
    return m_source.SortRanks(column, ranks) && ranks.size() == size_t(m_sourceCount);
}

// Positions are ordered by their source rows' ranks, lowest first, or highest first for direction
// -1. Each key is the rank's distance from the lowest rank, or from the highest when descending,
// so the keys start at 0.
std::vector<int> Listbox::orderByRanks(const std::vector<int> &positions, const std::vector<qint32> &ranks,
                                       int direction) const
{
    if (positions.empty())
        return {};
    qint32 lowest = ranks[size_t(sourceRow(positions.front()))];
    qint32 highest = lowest;
    for (int position : positions) {
        const qint32 rank = ranks[size_t(sourceRow(position))];
        lowest = qMin(lowest, rank);
        highest = qMax(highest, rank);
    }
    const auto keyOf = [&](int position) {
        const qint32 rank = ranks[size_t(sourceRow(position))];
        return direction == -1 ? qint64(highest) - rank : qint64(rank) - lowest;
    };
    const qint64 span = qint64(highest) - lowest + 1;
    std::vector<int> ordered(positions.size());
    // A wide spread of ranks would need a large counting table. When the span exceeds four per
    // position plus 1024, a stable sort is used instead, so with 100 positions the table serves
    // spans up to 1424.
    if (span > qint64(positions.size()) * 4 + 1024) {
        ordered = positions;
        std::stable_sort(ordered.begin(), ordered.end(), [&keyOf](int a, int b) { return keyOf(a) < keyOf(b); });
        return ordered;
    }
    // Ranks are few and close together: counted into place, each rank's
    // positions in the order they had.
    std::vector<int> start(size_t(span) + 1, 0);
    // First, start[k+1] counts the positions whose key is k. The running sum then turns each entry
    // into the first slot for its key. Keys 0, 1, 0 give counts 0, 2, 1 and then starts 0, 2, 3.
    for (int position : positions)
        ++start[size_t(keyOf(position)) + 1];
    for (size_t key = 1; key < start.size(); ++key)
        start[key] += start[key - 1];
    // Each placement moves its key's next slot on by one, so positions with equal keys keep their
    // order.
    for (int position : positions)
        ordered[size_t(start[size_t(keyOf(position))]++)] = position;
    return ordered;
}

// A record holds the column, the direction and the content generation at the time. When byText is
// false the record is cleared.
void Listbox::noteTextOrder(int column, int direction, bool byText)
{
    m_textOrder = byText ? TextOrder{column, direction, m_contentGeneration} : TextOrder();
}

// A text order is recorded only when the order covers every row and its case-folded texts never
// run against the direction, whether CompareRows or the texts decided it. Equal neighbours are
// allowed.
void Listbox::noteTextOrder(int column, int direction, const std::vector<int> &order,
                            const std::vector<QString> &keys)
{
    // Whatever decided the order, the texts may or may not follow it.
    bool byText = order.size() == size_t(ListCount());
    for (size_t i = 1; i < order.size() && byText; ++i) {
        const int result = keys[size_t(order[i - 1])].compare(keys[size_t(order[i])]);
        byText = direction == -1 ? result >= 0 : result <= 0;
    }
    noteTextOrder(column, direction, byText);
}

// The recorded direction is given only for the same column and an unchanged content generation,
// and 0 otherwise.
int Listbox::textOrderDirection(int column) const
{
    if (m_textOrder.column != column || m_textOrder.generation != m_contentGeneration)
        return 0;
    return m_textOrder.direction;
}

// Rows are sorted by m_sortedColumn in its direction, and nothing happens with fewer than two rows
// or no sorted column. Source ranks are tried first. Otherwise rows sort by CompareRows or by
// text, a flat list in one pass and a hierarchy level by level. sortStarting and sortFinished
// bracket the row sort, and sortFinished also runs when a comparison throws.
void Listbox::Sort()
{
    const int column = m_sortedColumn;
    if (column < 0 || column >= ColumnCount() || ListCount() < 2)
        return;
    cancelEdit();
    // Any direction other than -1 sorts ascending.
    const int direction = m_columns.at(column).sortDirection == -1 ? -1 : 1;
    std::vector<qint32> ranks;
    if (holderRanks(column, ranks)) {
        std::vector<int> positions(static_cast<size_t>(ListCount()));
        for (int row = 0; row < ListCount(); ++row)
            positions[size_t(row)] = row;
        applyOrder(orderByRanks(positions, ranks, direction));
        // A rank order counts as text order only when the source's RanksFollowText confirms it for
        // the column.
        noteTextOrder(column, direction, m_source.RanksFollowText && m_source.RanksFollowText(column));
        viewport()->update();
        return;
    }
    // Case-folded once per row: comparing folded texts exactly gives the
    // case-insensitive order at a fraction of the cost.
    std::vector<QString> keys(static_cast<size_t>(ListCount()));
    for (int row = 0; row < ListCount(); ++row)
        keys[size_t(row)] = Cell(row, column).toCaseFolded();
    sortStarting(column);
    std::vector<int> order;
    std::vector<qint32> found;
    try {
        bool flat = true;
        // In source mode the rows count as flat, and their depths are not read.
        for (int row = 0; row < ListCount() && flat && !m_sourceMode; ++row)
            flat = m_rows[size_t(row)].depth == 0;
        if (flat) {
            order.resize(size_t(ListCount()));
            for (int row = 0; row < ListCount(); ++row)
                order[size_t(row)] = row;
            sortRange(order, column, direction, keys);
            // When the source takes ranks back, they are worked out from this order and handed
            // over only after applyOrder.
            if (m_sourceMode && m_source.RanksFound && sortsByRanks(column))
                found = ranksOf(order, column, direction, keys);
        } else {
            // Each row keeps its children under it: siblings are sorted
            // among themselves, level by level.
            const std::function<void(int, int, int)> sortLevel = [&](int first, int end, int depth) {
                // This level's rows are those at exactly this depth between first and end. Deeper
                // rows follow their head.
                std::vector<int> heads;
                for (int row = first; row < end; ++row) {
                    if (m_rows[size_t(row)].depth == depth)
                        heads.push_back(row);
                }
                sortRange(heads, column, direction, keys);
                for (int head : heads) {
                    order.push_back(head);
                    // A head's children run up to the next row at its depth or shallower. For
                    // depths 0, 1, 1, 0, the first head's children are rows 1 and 2.
                    int childrenEnd = head + 1;
                    while (childrenEnd < end && m_rows[size_t(childrenEnd)].depth > depth)
                        ++childrenEnd;
                    if (childrenEnd > head + 1)
                        sortLevel(head + 1, childrenEnd, depth + 1);
                }
            };
            sortLevel(0, ListCount(), 0);
        }
    } catch (...) {
        sortFinished();
        throw;
    }
    sortFinished();
    applyOrder(order);
    noteTextOrder(column, direction, order, keys);
    if (!found.empty())
        m_source.RanksFound(column, found);
    viewport()->update();
}

// Ranks are stored by source row, not by position, and count distinct values from 0 in sorted
// order. When descending they are turned around so the lowest text gets 0. For example, sorted
// texts c, b, b, a give 0, 1, 1, 2, which become 2, 1, 1, 0.
std::vector<qint32> Listbox::ranksOf(const std::vector<int> &order, int column, int direction,
                                     const std::vector<QString> &keys)
{
    // Neighbours in the sorted order that compare equal share a rank.
    std::vector<qint32> ranks(order.size());
    qint32 rank = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && compare(order[i - 1], order[i], column, keys) != 0)
            ++rank;
        ranks[size_t(sourceRow(order[i]))] = rank;
    }
    if (direction == -1) {
        for (qint32 &each : ranks)
            each = rank - each;
    }
    return ranks;
}

// --- look

void Listbox::TextFont(const QString &name)
{
    // Resetting the cached height makes the next RowHeight measure the new font.
    m_textFont = name;
    m_automaticRowHeight = -1;
    scheduleLayout();
}

void Listbox::TextSize(double size)
{
    m_textSize = size;
    m_automaticRowHeight = -1;
    scheduleLayout();
}

// A frame change alters the contents rectangle, so the layout is rescheduled.
void Listbox::Border(bool on)
{
    m_border = on;
    setFrameShape(on ? QFrame::StyledPanel : QFrame::NoFrame);
    scheduleLayout();
}

void Listbox::GridLinesHorizontal(bool on)
{
    m_gridLinesHorizontal = on;
    viewport()->update();
}

void Listbox::GridLinesVertical(bool on)
{
    m_gridLinesVertical = on;
    viewport()->update();
}

// When off, the bar is always hidden. When on, it shows always, or only when needed if
// AutoHideScrollbars is set.
void Listbox::ScrollbarHorizontal(bool on)
{
    m_scrollbarHorizontal = on;
    setHorizontalScrollBarPolicy(!on ? Qt::ScrollBarAlwaysOff
                                     : (m_autoHideScrollbars ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn));
}

void Listbox::ScrollBarVertical(bool on)
{
    m_scrollBarVertical = on;
    setVerticalScrollBarPolicy(!on ? Qt::ScrollBarAlwaysOff
                                   : (m_autoHideScrollbars ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn));
}

// Both bar settings are applied again so the new auto-hide choice takes effect.
void Listbox::AutoHideScrollbars(bool on)
{
    m_autoHideScrollbars = on;
    ScrollbarHorizontal(m_scrollbarHorizontal);
    ScrollBarVertical(m_scrollBarVertical);
}

// This is true when the list's window is the active one.
bool Listbox::Active() const
{
    return isActiveWindow();
}

} // namespace fw

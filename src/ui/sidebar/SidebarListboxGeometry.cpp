// SPDX-License-Identifier: GPL-3.0-or-later
// Where the sidebar list draws a cell's content and text, the rows that
// fit, and the column widths sized to the contents.
#include "ui/sidebar/SidebarListbox.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// Pixel offsets used for cell layout. The same values appear as literals in the mouse and paint
// code, so a change here must be matched there.
constexpr qint32 kCellIndent = 4;
constexpr qint32 kHierarchicalIndent = 20;
constexpr qint32 kFrameworkCheckboxRoom = 20;
constexpr qint32 kLevelIndent = 12;
constexpr qint32 kSourceListMargin = 12;
constexpr qint32 kGap = 4;
constexpr qint32 kAfterText = 4;
constexpr qint32 kAfterHeading = 12;
constexpr qint32 kDisclosureRoom = 13;
// Past this many rows a column is fitted to its longest texts only: the
// widest text is nearly always among the longest, and measuring every cell
// of 100,000 rows would hold the window for seconds.
constexpr qint32 kMeasureAllRowsUpTo = 2000;
constexpr qint32 kLongestTextsMeasured = 200;

} // namespace

// Left edge of a cell's content. A pinned header row gets only the plain 4. Otherwise the base is
// 20 in column 0 of a hierarchical list and 4 elsewhere. A type 2 cell adds 20. Column 0 also adds
// 12 per level and the source-list margin. Example: a hierarchical list in style 2, ordinary row
// at level 2, column 0: 20 + 24 + 12 = 56.
qint32 SidebarListbox::AbsoluteCellIndentTVX(qint32 row, qint32 column)
{
    if (!RowInBounds(row) || !ColumnInBounds(column))
        return 0;
    if (VisualRowIsEntireListHeaderTVX(row))
        return kCellIndent;
    qint32 indent = Hierarchical() && column == 0 ? kHierarchicalIndent : kCellIndent;
    if (CellType(row, column) == 2)
        indent += kFrameworkCheckboxRoom;
    if (column == 0)
        indent += kLevelIndent * rowInfo(row).RowLevel + sourceListMargin(row);
    return indent;
}

qint32 SidebarListbox::sourceListMargin(qint32 row)
{
    // The 12-pixel margin applies only in background style 2, never to header rows, and not when
    // SkipDefaultIndent is set.
    return mBackgroundStyle == 2 && !isHeaderRow(row) && !SkipDefaultIndent ? kSourceListMargin : 0;
}

qint32 SidebarListbox::checkboxRoom() const
{
    // Room for one checkbox is the unchecked image's width plus a 4-pixel gap. CellClick uses the
    // same width for its hit test, so drawing and clicking stay in step.
    return GetCheckboxImage(false)->WidthTVX() + kGap;
}

// Unlike AbsoluteCellIndentTVX, this ignores hierarchy and level. It adds the checkbox room, the
// source-list margin and the cell's alignment offset to the plain 4.
qint32 SidebarListbox::GetRowCellIndent(qint32 row, qint32 column)
{
    if (!CellInBounds(row, column))
        return 0;
    qint32 indent = kCellIndent;
    if (cellHasCheckbox(row, column))
        indent += checkboxRoom();
    return indent + sourceListMargin(row) + CellAlignmentOffset(row, column);
}

// Width taken by what sits before the text: the row picture plus 4 (column 0 only) and the
// checkbox room. Both are dropped for a pinned header row, whose line shows no picture or
// checkbox.
qint32 SidebarListbox::AbsoluteCellExtrasWidthTVX(qint32 row, qint32 column)
{
    if (!RowInBounds(row) || !ColumnInBounds(column))
        return 0;
    const bool underPinnedHeader = VisualRowIsEntireListHeaderTVX(row);
    qint32 extras = 0;
    if (column == 0 && !underPinnedHeader) {
        if (const PictureTVXPtr picture = RowPictureRetina(row, true))
            extras = picture->WidthTVX() + kGap;
    }
    if (cellHasCheckbox(row, column) && !underPinnedHeader)
        extras += checkboxRoom();
    return extras;
}

qint32 SidebarListbox::AbsoluteCellTextIndentTVX(qint32 row, qint32 column)
{
    if (!RowInBounds(row) || !ColumnInBounds(column))
        return 0;
    // Alignment 3 places the text at the plain 4, ignoring indent, picture and checkbox. The right
    // indent below does the same.
    if (ColumnAlignment(column) == 3)
        return kCellIndent;
    const qint32 indent = AbsoluteCellIndentTVX(row, column) + AbsoluteCellExtrasWidthTVX(row, column);
    // A selected row in style 9 leaves extra room in column 0 for the rounded highlight. Example:
    // indent 16, row height 20 gives 16 + 4 + 5 = 25.
    if (mBackgroundStyle == 9 && Selected(row) && column == 0)
        return qint32(indent + kGap + RowHeight() / 4.0);
    return indent;
}

qint32 SidebarListbox::AbsoluteCellTextRightIndentTVX(qint32 row, qint32 column)
{
    if (!RowInBounds(row) || !ColumnInBounds(column))
        return 0;
    if (ColumnAlignment(column) == 3)
        return kCellIndent;
    // This is the right-side mirror of the style 9 inset, and applies only to the last column. Row
    // height 20 gives 5 + 4 = 9.
    if (mBackgroundStyle == 9 && Selected(row) && column == ColumnCount() - 1)
        return qint32(RowHeight() / 4.0 + kGap);
    return 0;
}

qint32 SidebarListbox::VisibleRowCountTVX() const
{
    // A partly visible last row is not counted. Example: height 100 and row height 22 give 4.
    return qint32(std::floor(double(height()) / RowHeight()));
}

qint32 SidebarListbox::GetTotalColumnWidths() const
{
    qint32 total = 0;
    for (qint32 column = 0; column < ColumnCount(); ++column)
        total += WidthActual(column);
    return total;
}

void SidebarListbox::AdjustColumnWidths()
{
    // Records the row generation this fit was made for, and keeps the fitted widths as the
    // baseline that growColumnWidths compares against.
    m_columnFitGeneration = rowsGeneration();
    m_contentWidths = fittedColumnWidths();
    // A fit to the contents starts afresh: another list or document is
    // shown, and the widths the user gave the last one are of no use here.
    for (qint32 column = 0; column < ColumnCount(); ++column)
        WidthSetByUser(column, false);
    QStringList widths;
    for (qint32 width : std::as_const(m_contentWidths))
        widths << QString::number(width);
    // Applies the new widths all at once, as a comma-separated list.
    ColumnWidths(widths.join(QLatin1Char(',')));
}

// Only ever widens a column, and only where the contents grew past the recorded baseline. Columns
// the user sized are left alone, but their baseline still rises. Example: baseline 80, fitted 95,
// actual 70, not user-set: baseline and width both become 95. A fit of 75 changes nothing.
void SidebarListbox::growColumnWidths()
{
    // An empty list is fitted to the widths it has: nothing there grew.
    if (ListCount() == 0)
        return;
    const QList<qint32> fitted = fittedColumnWidths();
    // Keeps the existing entries and pads any new columns with 0, so a new column's first fit
    // always counts as growth.
    m_contentWidths.resize(fitted.size(), 0);
    for (qint32 column = 0; column < fitted.size(); ++column) {
        if (fitted.at(column) <= m_contentWidths.at(column))
            continue;
        m_contentWidths[column] = fitted.at(column);
        if (!WidthSetByUser(column) && WidthActual(column) < fitted.at(column))
            WidthActual(column, fitted.at(column));
    }
}

QList<qint32> SidebarListbox::fittedColumnWidths()
{
    // A 1×1 image gives a painter that can measure text in the cell font without drawing anything
    // on screen.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    Graphics g(&scratch);
    g.setTextFont(mCellTextFont);
    g.setTextSize(mCellTextSize);
    QList<qint32> widths;
    for (qint32 column = 0; column < ColumnCount(); ++column) {
        qint32 width = 0;
        for (qint32 row : rowsToMeasure(column)) {
            qint32 custom = 0;
            // A width the holder supplies stands for that cell as given, with no indent or padding
            // added.
            if (on.GetCustomCellWidth && on.GetCustomCellWidth(row, column, custom)) {
                width = qMax(width, custom);
                continue;
            }
            g.setBold(CellBold(row, column));
            const double textWidth = g.stringWidth(Cell(row, column));
            // A cell needs its text indent, its text width in its own boldness, and 4 after the
            // text.
            width = qint32(qMax(AbsoluteCellTextIndentTVX(row, column) + textWidth + kAfterText, double(width)));
        }
        // With no rows, the fit starts from the current width less the 4 added back below. An
        // empty list keeps its width unless the heading or the limits demand another. Example: 100
        // becomes 96, then 100 again.
        if (ListCount() == 0)
            width = WidthActual(column) - kGap;
        // In the font the heading row draws it in, larger than the cells'.
        const double headingWidth = headingTextWidth(column);
        width = qint32(qMax(headingWidth + kAfterHeading, double(width)) + kGap);
        // A limit of -1 means none. The maximum is applied first and the minimum second, so a
        // minimum above the maximum wins.
        if (MaxWidthActual(column) != -1)
            width = qMin(width, MaxWidthActual(column));
        if (MinWidthActual(column) != -1)
            width = qMax(width, MinWidthActual(column));
        // The disclosure room is added after the limits, so column 0 of a hierarchical list can
        // end up 13 wider than its maximum.
        if (column == 0 && Hierarchical())
            width += kDisclosureRoom;
        widths << width;
    }
    return widths;
}

// Up to 2000 rows, every row is measured. Beyond that, only the 200 rows with the most characters
// in this column are measured. Ties at the cut-off fall either way.
QList<qint32> SidebarListbox::rowsToMeasure(qint32 column) const
{
    QList<qint32> rows;
    const qint32 count = ListCount();
    if (count <= kMeasureAllRowsUpTo) {
        rows.reserve(count);
        for (qint32 row = 0; row < count; ++row)
            rows.append(row);
        return rows;
    }
    // The rows of the longest texts by character count.
    std::vector<std::pair<qsizetype, qint32>> lengths(static_cast<size_t>(count));
    for (qint32 row = 0; row < count; ++row)
        lengths[size_t(row)] = {cellLength(row, column), row};
    const auto longest = lengths.begin() + kLongestTextsMeasured;
    // nth_element with greater<> moves the 200 largest lengths in front of `longest`, in no
    // particular order. The sort that follows returns them as ascending row numbers.
    std::nth_element(lengths.begin(), longest, lengths.end(), std::greater<>());
    rows.reserve(kLongestTextsMeasured);
    for (auto entry = lengths.begin(); entry != longest; ++entry)
        rows.append(entry->second);
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Reports each column's width, raised to at least minimumWidth, as a comma-separated list. The
// columns themselves are not changed.
QString SidebarListbox::GetActualColumnWidths(qint32 minimumWidth) const
{
    QStringList widths;
    for (qint32 column = 0; column < ColumnCount(); ++column)
        widths << QString::number(qMax(WidthActual(column), minimumWidth));
    return widths.join(QLatin1Char(','));
}

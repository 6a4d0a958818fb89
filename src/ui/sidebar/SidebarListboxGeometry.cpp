// SPDX-License-Identifier: GPL-3.0-or-later
// Where the sidebar list draws a cell's content and text, the rows that
// fit, and the column widths sized to the contents.
#include "ui/sidebar/SidebarListbox.h"

#include <QImage>

#include <cmath>

namespace {

constexpr qint32 kCellIndent = 4;
constexpr qint32 kHierarchicalIndent = 20;
constexpr qint32 kFrameworkCheckboxRoom = 20;
constexpr qint32 kLevelIndent = 12;
constexpr qint32 kSourceListMargin = 12;
constexpr qint32 kGap = 4;
constexpr qint32 kAfterText = 4;
constexpr qint32 kAfterHeading = 12;
constexpr qint32 kDisclosureRoom = 13;

} // namespace

qint32 SidebarListbox::AbsoluteCellIndentTVX(qint32 row, qint32 column)
{
    if (!RowInBounds(row) || !ColumnInBounds(column))
        return 0;
    if (VisualRowIsEntireListHeaderTVX(row))
        return kCellIndent;
    qint32 indent = Hierarchical() && column == 0 ? kHierarchicalIndent : kCellIndent;
    if (CellType(row, column) == 2)
        indent += kFrameworkCheckboxRoom;
    if (column == 0) {
        const SidebarListboxData &record = rowInfo(row);
        indent += kLevelIndent * record.RowLevel;
        if (mBackgroundStyle == 2 && !record.RowIsHeader && !SkipDefaultIndent)
            indent += kSourceListMargin;
    }
    return indent;
}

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
        extras += GetCheckboxImage(false)->WidthTVX() + kGap;
    return extras;
}

qint32 SidebarListbox::AbsoluteCellTextIndentTVX(qint32 row, qint32 column)
{
    if (!RowInBounds(row) || !ColumnInBounds(column))
        return 0;
    if (ColumnAlignment(column) == 3)
        return kCellIndent;
    const qint32 indent = AbsoluteCellIndentTVX(row, column) + AbsoluteCellExtrasWidthTVX(row, column);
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
    if (mBackgroundStyle == 9 && Selected(row) && column == ColumnCount() - 1)
        return qint32(RowHeight() / 4.0 + kGap);
    return 0;
}

qint32 SidebarListbox::VisibleRowCountTVX() const
{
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
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    Graphics g(&scratch);
    g.setTextFont(mCellTextFont);
    g.setTextSize(mCellTextSize);
    QStringList widths;
    for (qint32 column = 0; column < ColumnCount(); ++column) {
        qint32 width = 0;
        for (qint32 row = 0; row < ListCount(); ++row) {
            qint32 custom = 0;
            if (on.GetCustomCellWidth && on.GetCustomCellWidth(row, column, custom)) {
                width = qMax(width, custom);
                continue;
            }
            g.setBold(CellBold(row, column));
            const double textWidth = g.stringWidth(Cell(row, column));
            width = qint32(qMax(AbsoluteCellTextIndentTVX(row, column) + textWidth + kAfterText, double(width)));
        }
        if (ListCount() == 0)
            width = WidthActual(column) - kGap;
        // Every heading is measured in the regular weight, whatever the
        // last cell measured was.
        g.setBold(false);
        const double headingWidth = g.stringWidth(Heading(column));
        width = qint32(qMax(headingWidth + kAfterHeading, double(width)) + kGap);
        if (MaxWidthActual(column) != -1)
            width = qMin(width, MaxWidthActual(column));
        if (MinWidthActual(column) != -1)
            width = qMax(width, MinWidthActual(column));
        if (column == 0 && Hierarchical())
            width += kDisclosureRoom;
        widths << QString::number(width);
    }
    ColumnWidths(widths.join(QLatin1Char(',')));
}

QString SidebarListbox::GetActualColumnWidths(qint32 minimumWidth) const
{
    QStringList widths;
    for (qint32 column = 0; column < ColumnCount(); ++column)
        widths << QString::number(qMax(WidthActual(column), minimumWidth));
    return widths.join(QLatin1Char(','));
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The background painters of the sidebar list, one per style: the fill of
// a cell, its selection, header rows, the whole-list header drawn as a
// column header, drop targets and grid lines.
#include "ui/sidebar/SidebarListbox.h"

#include "platform/gui/Picture.h"
#include "ui/services/CoreBasicUIServices.h"
#include "ui/services/ExtensionGraphics.h"

#include <QCursor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// QColor::fromRgb ignores the top byte, so each value is read as 0xRRGGBB and the colour always
// comes out opaque.
QColor rgb(quint32 value)
{
    return QColor::fromRgb(value);
}

// The colours of a whole-list header cell drawn as a column header: two
// bands, each from its first colour to its second, edge strips drawn the
// same way, a bottom line and the sort arrow.
struct HeaderColours
{
    // The field order matters: stripedHeaderColours fills this struct by position, band colours
    // first, then left strip, right strip, bottom line, arrow and the two flags.
    QColor upperTop, upperBottom, lowerTop, lowerBottom;
    // Left strip colours; they are painted only when leftEdge is set, so they may stay invalid
    // otherwise.
    QColor leftUpperTop, leftUpperBottom, leftLowerTop, leftLowerBottom;
    // Right strip colours; the painter skips the right strip when rightUpperTop is invalid or when
    // the next column is the sorted one.
    QColor rightUpperTop, rightUpperBottom, rightLowerTop, rightLowerBottom;
    QColor bottomLine;
    QColor arrow;
    bool leftEdge = false;
    // Both painters set hasArrow exactly when the column is sorted; arrow stays invalid in the
    // other cases.
    bool hasArrow = false;
};

// Picks one of four fixed sets: sorted and pressed, sorted, pressed, neither. Only the sorted sets
// give a left edge and an arrow.
HeaderColours stripedHeaderColours(bool sorted, bool pressed)
{
    HeaderColours c;
    // The combined case must be tested first, or the plain sorted branch would catch a pressed
    // sorted header.
    if (sorted && pressed) {
        c = {rgb(0x536C96), rgb(0x274E8C), rgb(0x1F4A8F), rgb(0x4A7094),
             rgb(0x25366B), rgb(0x25366B), rgb(0x25366B), rgb(0x25366B),
             rgb(0x25366B), rgb(0x25366B), rgb(0x25366B), rgb(0x25366B),
             rgb(0x0E2145), rgb(0x16325E), true, true};
    } else if (sorted) {
        c = {rgb(0x7CA2E2), rgb(0x3E7BDA), rgb(0x3071DC), rgb(0x71AAE1),
             rgb(0x415DB8), rgb(0x415DB8), rgb(0x415DB8), rgb(0x415DB8),
             rgb(0x415DB8), rgb(0x415DB8), rgb(0x415DB8), rgb(0x415DB8),
             rgb(0x1D4592), rgb(0x285AAC), true, true};
    } else if (pressed) {
        // A pressed unsorted header repeats its band colours in the right strip, so no separate
        // edge colour shows there.
        c = {rgb(0xD9D9D9), rgb(0xCDCDCD), rgb(0xC4C4C4), rgb(0xD1D1D1),
             {}, {}, {}, {},
             rgb(0xD9D9D9), rgb(0xCDCDCD), rgb(0xC4C4C4), rgb(0xD1D1D1),
             rgb(0x8E8E8E), {}, false, false};
    } else {
        // An unpressed unsorted header has its own right-strip colours and no left strip, since
        // leftEdge stays false.
        c = {rgb(0xFFFFFF), rgb(0xF1F1F1), rgb(0xE7E7E7), rgb(0xF6F6F6),
             {}, {}, {}, {},
             rgb(0xC1C1C1), rgb(0xC1C1C1), rgb(0xAFAFAF), rgb(0xAFAFAF),
             rgb(0xA6A6A6), {}, false, false};
    }
    return c;
}

// The lambda writes the same strip colours to the left and right sides. Every case fills the right
// strip, so even an unsorted dark header draws its right edge; the left one follows leftEdge.
HeaderColours darkHeaderColours(bool sorted, bool pressed)
{
    HeaderColours c;
    // The dark header frames the sorted column with its edge colours on
    // both sides.
    const auto fill = [&c](quint32 ut, quint32 ub, quint32 lt, quint32 lb, quint32 sut, quint32 sub, quint32 slt,
                           quint32 slb, quint32 bottom) {
        c.upperTop = rgb(ut);
        c.upperBottom = rgb(ub);
        c.lowerTop = rgb(lt);
        c.lowerBottom = rgb(lb);
        c.leftUpperTop = c.rightUpperTop = rgb(sut);
        c.leftUpperBottom = c.rightUpperBottom = rgb(sub);
        c.leftLowerTop = c.rightLowerTop = rgb(slt);
        c.leftLowerBottom = c.rightLowerBottom = rgb(slb);
        c.bottomLine = rgb(bottom);
    };
    if (sorted && pressed) {
        fill(0x3E5C84, 0x264C80, 0x19437E, 0x305383, 0x496488, 0x325685, 0x264E82, 0x3C5C86, 0x143564);
        c.arrow = rgb(0x0F274A);
    } else if (sorted) {
        fill(0x608ED0, 0x3875C9, 0x2568C5, 0x4A7FD0, 0x719BD5, 0x4C84D1, 0x3978CB, 0x5C8ED4, 0x1D529D);
        c.arrow = rgb(0x184585);
    } else if (pressed) {
        fill(0x272727, 0x1D1D1D, 0x181818, 0x1A1A1A, 0x272727, 0x1D1D1D, 0x181818, 0x1A1A1A, 0x171717);
    } else {
        fill(0x3A3A3A, 0x2A2A2A, 0x232323, 0x252525, 0x484848, 0x393939, 0x313131, 0x333333, 0x202020);
    }
    // Set after the branches, so the flags depend on sorted alone, not on pressed.
    c.leftEdge = sorted;
    c.hasArrow = sorted;
    return c;
}

} // namespace

void SidebarListbox::PaintGradient(Graphics &g, const QColor &lineColour, const QColor &topColour,
                                   const QColor &bottomColour)
{
    const int height = g.height();
    for (int i = 0; i <= height; ++i) {
        // Both weights are divided out on their own: 1 - i / H in their
        // place rounds some lines one lower in a channel.
        const double bottomShare = height > 0 ? double(i) / height : 0;
        const double topShare = height > 0 ? double(height - i) / height : 1;
        const auto mix = [=](int top, int bottom) { return int(bottomShare * bottom + topShare * top); };
        g.setForeColor(QColor(mix(topColour.red(), bottomColour.red()), mix(topColour.green(), bottomColour.green()),
                              mix(topColour.blue(), bottomColour.blue())));
        // The line runs one pixel past both cell edges so no gap is left at the sides.
        g.drawLine(-1, i, g.width() + 1, i);
    }
    g.setForeColor(lineColour);
    g.drawLine(-1, 0, g.width() + 1, 0);
}

// Row parity chooses the colour pair. The top and right-edge inner lines take the light colour;
// the bottom and the line just left of it take the dark one. The vertical pair sits at the
// column's actual width, not the graphics width.
void SidebarListbox::paintGridLines(Graphics &g, qint32 row, qint32 column, const QColor &oddLight,
                                    const QColor &oddDark, const QColor &evenLight, const QColor &evenDark)
{
    const bool odd = row % 2 != 0;
    const QColor light = odd ? oddLight : evenLight;
    const QColor dark = odd ? oddDark : evenDark;
    const qint32 height = RowHeight();
    const qint32 right = WidthActual(column);
    g.setForeColor(light);
    g.drawLine(0, 0, g.width(), 0);
    g.setForeColor(dark);
    g.drawLine(0, height - 1, g.width(), height - 1);
    g.setForeColor(light);
    g.drawLine(right - 1, 0, right - 1, height - 1);
    g.setForeColor(dark);
    g.drawLine(right - 2, 0, right - 2, height - 1);
}

// A column is drawn as sorted when it is the list's SortedColumn, and pressed comes from the
// caller. Its right strip is left out when the next column is sorted, so that border is drawn only
// by the sorted neighbour's left strip.
void SidebarListbox::paintColumnHeaderCell(Graphics &g, qint32 row, qint32 column, bool pressed, bool dark)
{
    Q_UNUSED(row)
    const bool sorted = SortedColumn() == column;
    const HeaderColours c = dark ? darkHeaderColours(sorted, pressed) : stripedHeaderColours(sorted, pressed);
    const qint32 height = RowHeight();
    const qint32 half = height / 2;
    const qint32 width = g.width();
    using ExtensionGraphics::PaintGradientTVX;
    // Both painters draw the upper band over lines 0 to half - 1 and the
    // lower one from line half on, across the cell and its edges.
    PaintGradientTVX(g, 0, half - 1, 0, c.upperTop, c.upperBottom, -1, -1, false);
    PaintGradientTVX(g, 0, half, half, c.lowerTop, c.lowerBottom, -1, -1, false);
    if (SortedColumn() != column + 1 && c.rightUpperTop.isValid()) {
        PaintGradientTVX(g, 0, half - 1, 0, c.rightUpperTop, c.rightUpperBottom, width - 1, 1, false);
        PaintGradientTVX(g, 0, half, half, c.rightLowerTop, c.rightLowerBottom, width - 1, 1, false);
    }
    if (c.leftEdge) {
        PaintGradientTVX(g, 0, half - 1, 0, c.leftUpperTop, c.leftUpperBottom, 0, 1, false);
        PaintGradientTVX(g, 0, half, half, c.leftLowerTop, c.leftLowerBottom, 0, 1, false);
    }
    g.setForeColor(c.bottomLine);
    g.drawLine(0, height - 1, width - 1, height - 1);
    // The arrow is a triangle 8 pixels wide, centred 13 pixels in from the right. Ascending puts
    // the base below the middle and the tip above: for height 20, base at 13 and tip at 7. Any
    // direction other than 1 counts as descending.
    if (c.hasArrow) {
        const double mid = height / 2.0;
        const bool ascending = ColumnSortDirection(column) == 1;
        const qint32 base = qint32(ascending ? mid + 3 : mid - 3);
        const qint32 tip = qint32(ascending ? mid - 3 : mid + 3);
        g.setForeColor(c.arrow);
        g.fillPolygon({0, width - 17, base, width - 9, base, width - 13, tip});
    }
}

// A drop target takes precedence over selection. An unselected drop target gets a second rounded
// fill inset by 2 pixels on each side, which leaves a ring of the outer colour. A selected row
// gets the gradient, in its active or inactive colours.
void SidebarListbox::paintDropOrSelection(Graphics &g, qint32 row)
{
    if (row == mDragHighlightRow) {
        g.setForeColor(rgb(0x4D73D4));
        g.fillRoundRect(1, 0, g.width() - 2, RowHeight(), 8, 8);
        if (!Selected(row)) {
            g.setForeColor(rgb(0xCFDFF3));
            g.fillRoundRect(3, 2, g.width() - 6, RowHeight() - 4, 8, 8);
        }
    } else if (Selected(row)) {
        if (activeLook())
            PaintGradient(g, rgb(0xA1B1C9), rgb(0xB0BFD7), rgb(0x8096B6));
        else
            PaintGradient(g, rgb(0xA8A8A8), rgb(0xC1C1C1), rgb(0x9C9C9C));
    }
}

// Out-of-range rows, the whole-list header and header rows are not painted here at all. Other rows
// get the highlight colour (focused or inactive) when selected, else a plain fill.
void SidebarListbox::PaintBackground_Default(Graphics &g, qint32 row, qint32 column)
{
    Q_UNUSED(column)
    if (!RowInBounds(row) || VisualRowIsEntireListHeaderTVX(row) || isHeaderRow(row))
        return;
    if (Selected(row))
        g.setForeColor(focusedLook() ? CoreBasicUI::DarkHighlightColor() : CoreBasicUI::InactiveHighlightColor());
    else
        g.setForeColor(rgb(0xFFFFFF));
    g.fillRect(0, 0, g.width(), g.height());
}

// The whole cell is filled first, so out-of-range and header rows still get the background colour;
// only regular rows go on to the drop or selection look.
void SidebarListbox::PaintBackground_SourcesList(Graphics &g, qint32 row, qint32 column)
{
    Q_UNUSED(column)
    g.setForeColor(activeLook() ? rgb(0xCCD3DD) : rgb(0xE8E8E8));
    g.fillRect(0, 0, g.width(), g.height());
    if (!RowInBounds(row) || isHeaderRow(row))
        return;
    paintDropOrSelection(g, row);
}

// Used with everyRowHeader true for style 6, where every in-range row gets the header gradient.
// Rows past the end fall to the parity fill because inBounds makes header and selected false.
void SidebarListbox::PaintBackground_Striped(Graphics &g, qint32 row, qint32 column, bool everyRowHeader)
{
    const bool inBounds = RowInBounds(row);
    if (inBounds && VisualRowIsEntireListHeaderTVX(row)) {
        // The pressed look uses the stored mouse-down point. With useFramework false, a press on a
        // column border belongs to the left column.
        const bool pressed = CurrentlyPressingHeader && mouseButtonDown()
                             && ColumnFromXY(MouseDownX, MouseDownY, false) == column
                             && RowFromXY(MouseDownX, MouseDownY) == row;
        paintColumnHeaderCell(g, row, column, pressed, false);
        return;
    }
    const bool header = inBounds && (everyRowHeader || isHeaderRow(row));
    const bool selected = inBounds && Selected(row);
    if (header) {
        if (activeLook())
            PaintGradient(g, rgb(0x68788C), rgb(0x8192A5), rgb(0x435A73));
        else
            PaintGradient(g, rgb(0x7E7E7E), rgb(0x979797), rgb(0x666666));
    } else {
        if (selected)
            g.setForeColor(focusedLook() ? CoreBasicUI::DarkHighlightColor() : CoreBasicUI::InactiveHighlightColor());
        else
            g.setForeColor(row % 2 != 0 ? OddRowColor : EvenRowColor);
        g.fillRect(0, 0, g.width(), g.height());
    }
    // Grid lines go on unselected rows that are not header rows. Under everyRowHeader, rows
    // without the header flag still get them over their gradient.
    if (mShowGridLines && !selected && !isHeaderRow(row))
        paintGridLines(g, row, column, rgb(0xFEFEFE), rgb(0xE8E9E8), rgb(0xF5F7FB), rgb(0xE2E5E9));
}

// Out-of-range rows get the parity fill and optional grid lines like any unselected row.
void SidebarListbox::PaintBackground_Dark(Graphics &g, qint32 row, qint32 column)
{
    const bool inBounds = RowInBounds(row);
    if (inBounds && VisualRowIsEntireListHeaderTVX(row)) {
        // Unlike the striped header, this one follows where the mouse is
        // now, not where it went down.
        const QPoint mouse = viewport()->mapFromGlobal(QCursor::pos());
        const bool pressed = CurrentlyPressingHeader && mouseButtonDown()
                             && ColumnFromXY(mouse.x(), mouse.y(), false) == column
                             && RowFromXY(mouse.x(), mouse.y()) == row;
        paintColumnHeaderCell(g, row, column, pressed, true);
        return;
    }
    const qint32 height = RowHeight();
    const qint32 columnWidth = WidthActual(column);
    if (inBounds && Selected(row)) {
        PaintGradient(g, rgb(0x7E7E7E), rgb(0x979797), rgb(0x666666));
        // With grid lines on, a selected row gets two 1-pixel vertical gradients at columnWidth -
        // 2 and columnWidth - 1 instead of paintGridLines' flat pair.
        if (mShowGridLines) {
            ExtensionGraphics::PaintGradientTVX(g, 0, height - 1, 0, rgb(0x747474), rgb(0x424242), columnWidth - 2, 1,
                                                false);
            ExtensionGraphics::PaintGradientTVX(g, 0, height - 1, 0, rgb(0xC8C8C8), rgb(0x848484), columnWidth - 1, 1,
                                                false);
        }
        return;
    }
    g.setForeColor(row % 2 != 0 ? rgb(0x383838) : rgb(0x262626));
    g.fillRect(0, 0, g.width(), g.height());
    if (mShowGridLines)
        paintGridLines(g, row, column, rgb(0x545454), rgb(0x282828), rgb(0x454545), rgb(0x171717));
}

// The background fill covers the whole graphics height, while the highlight works in RowHeight.
// pill chooses between a full-width bar with edge lines and a rounded capsule; header rows never
// get either.
void SidebarListbox::PaintBackground_Duranium(Graphics &g, qint32 row, qint32 column, bool pill)
{
    Q_UNUSED(column)
    const qint32 width = g.width();
    const qint32 height = RowHeight();
    const bool inBounds = RowInBounds(row);
    g.setForeColor(rgb(0x202630));
    g.fillRect(0, 0, width, g.height());
    // Each in-range row except row 0 gets a dark and a light line across its top, which together
    // read as the separator from the row above.
    if (mShowGridLines && row != 0 && inBounds) {
        g.setForeColor(rgb(0x0E1014));
        g.drawLine(0, 0, width, 0);
        g.setForeColor(rgb(0x2E3540));
        g.drawLine(0, 1, width, 1);
    }
    const bool highlighted = inBounds && !isHeaderRow(row) && (Selected(row) || row == mDragHighlightRow);
    if (!highlighted)
        return;
    if (!pill) {
        const bool active = activeLook();
        g.setForeColor(active ? rgb(0x6290D9) : rgb(0x9A9A9A));
        g.drawLine(0, 0, width - 1, 0);
        g.setForeColor(active ? rgb(0x142B50) : rgb(0x2E2E2E));
        g.drawLine(0, g.height() - 1, width - 1, g.height() - 1);
        ExtensionGraphics::PaintGradientNewTVX(g, false, -1, 1, width + 2, height - 2,
                                               active ? rgb(0x3167C2) : rgb(0x737373),
                                               active ? rgb(0x1C4284) : rgb(0x4B4B4B), 0, false);
        return;
    }
    // The capsule is drawn at twice its size and shown at half, so it stays
    // sharp on high-density screens.
    const qint32 textHeight = g.textHeight();
    // Example: width 104, text height 14, row height 36 gives a 200 by 56 image. It is drawn into
    // 100 by 28 at y = (36 - 28) / 2 = 4.
    const qint32 pictureWidth = (width - 4) * 2;
    const qint32 pictureHeight = textHeight * 4;
    // A cell 4 pixels wide or narrower, or a zero text height, leaves nothing to draw, so no empty
    // image is made.
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return;
    QImage image(pictureWidth, pictureHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // A corner radius of half the height turns both ends into half circles.
        const double radius = pictureHeight / 2.0;
        shape.addRoundedRect(QRectF(0, 0, pictureWidth, pictureHeight), radius, radius);
        QLinearGradient gradient(0, 0, 0, pictureHeight);
        gradient.setColorAt(0, rgb(0x3167C2));
        gradient.setColorAt(1, rgb(0x1C4284));
        painter.fillPath(shape, gradient);
        // The outline's alpha is 67. The pen is 4 pixels wide but clipped to the shape, so only
        // its inner 2 image pixels show, which is 1 pixel on screen.
        QColor outline(0xFF, 0xFF, 0xFF, 255 - 188);
        painter.setClipPath(shape);
        painter.strokePath(shape, QPen(outline, 4));
    }
    const PicturePtr capsule = Picture::fromImage(image);
    g.drawPicture(*capsule, 0, qint32((height - 2 * textHeight) / 2.0), width - 4, 2 * textHeight, 0, 0,
                  pictureWidth, pictureHeight);
}

// Every row, in range or not, gets the light fill and a top and bottom line. A selected row swaps
// those lines for its own pair and fills between them with a gradient. The lines reach past both
// cell edges.
void SidebarListbox::PaintBackground_MessagesApp(Graphics &g, qint32 row, qint32 column)
{
    Q_UNUSED(column)
    const qint32 width = g.width();
    const qint32 height = RowHeight();
    g.setForeColor(rgb(0xEFEFEF));
    g.fillRect(0, 0, width, g.height());
    if (RowInBounds(row) && Selected(row)) {
        g.setForeColor(rgb(0xCFD6E5));
        g.drawLine(-1, 0, width + 2, 0);
        g.setForeColor(rgb(0x9295AD));
        g.drawLine(-1, height - 1, width + 2, height - 1);
        ExtensionGraphics::PaintGradientNewTVX(g, false, -1, 1, width + 2, height - 2, rgb(0xBEC6D7), rgb(0xA5AFC0), 0,
                                               false);
    } else {
        g.setForeColor(rgb(0xFBFBFB));
        g.drawLine(-1, 0, width + 2, 0);
        g.setForeColor(rgb(0xD3CECA));
        g.drawLine(-1, height - 1, width + 2, height - 1);
    }
}

// Header rows still get the white fill and the separator, but never the drop or selection look.
void SidebarListbox::PaintBackground_Minimal(Graphics &g, qint32 row, qint32 column)
{
    const qint32 width = g.width();
    g.setForeColor(rgb(0xFFFFFF));
    g.fillRect(0, 0, width, g.height());
    const bool inBounds = RowInBounds(row);
    if (mShowGridLines && row != 0 && inBounds) {
        // The separator starts under the text of the rows.
        const qint32 x1 = column == 0 ? AbsoluteCellIndentTVX(row - 1, 0) : 0;
        // In the last column the separator stops 8 pixels short of the right edge.
        const qint32 x2 = column == ColumnCount() - 1 ? width - 8 : width;
        g.setForeColor(rgb(0xCCCCCC));
        g.drawLine(x1, 0, x2, 0);
    }
    if (inBounds && !isHeaderRow(row))
        paintDropOrSelection(g, row);
}

// Fills only RowHeight, not the graphics height. A selection is drawn as one capsule across the
// row: column 0 adds a half circle on the left and the last column one on the right. A
// single-column list gets both.
void SidebarListbox::PaintBackground_MinimalRounded(Graphics &g, qint32 row, qint32 column)
{
    const qint32 width = g.width();
    const qint32 height = RowHeight();
    g.setForeColor(row % 2 != 0 ? OddRowColor : EvenRowColor);
    g.fillRect(0, 0, width, height);
    const bool selected = RowInBounds(row) && Selected(row);
    if (selected && CellInBounds(row, column)) {
        g.setForeColor(focusedLook() ? CoreBasicUI::DarkHighlightColor() : CoreBasicUI::InactiveHighlightColor());
        qint32 leftInset = 0;
        qint32 rightInset = 0;
        if (column == 0) {
            g.fillOval(4, 0, height, height);
            // The rectangle starts at the circle's centre. For height 20, the oval covers x 4 to
            // 24 and the rectangle starts at 14.
            leftInset = height / 2 + 4;
        }
        if (column == ColumnCount() - 1) {
            g.fillOval(width - height - 4, 0, height, height);
            rightInset = height / 2 + 4;
        }
        // A cell too narrow for both insets keeps only its end circles.
        if (width - leftInset - rightInset > 0)
            g.fillRect(leftInset, 0, width - leftInset - rightInset, height);
    }
    // The whole-list header, selected rows and header rows are drawn without grid lines.
    if (mShowGridLines && !VisualRowIsEntireListHeaderTVX(row) && !selected && !isHeaderRow(row))
        paintGridLines(g, row, column, rgb(0xFEFEFE), rgb(0xE8E9E8), rgb(0xF5F7FB), rgb(0xE2E5E9));
}

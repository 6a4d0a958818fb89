// SPDX-License-Identifier: GPL-3.0-or-later
// The list box's painting: every visible cell gets its background, then
// the folder triangle and check box the list draws itself, then its text;
// the paint hooks replace the background and the text.
#include "platform/gui/Listbox.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace fw {

namespace {

constexpr int kTextMargin = 4;
constexpr int kFolderIndent = 16;
constexpr int kDisclosureRoom = 20;
constexpr int kCheckRoom = 20;
constexpr int kCheckSize = 16;

} // namespace

QRect Listbox::disclosureRect(int row) const
{
    // The triangle's area relative to the cell: it starts at the margin plus one kFolderIndent per
    // depth level, spans the full row height and is kDisclosureRoom - kTextMargin (16) wide. For
    // example, depth 2 gives left 4 + 32 = 36. Callers translate it by the cell's origin.
    return QRect(kTextMargin + kFolderIndent * RowDepth(row), 0, kDisclosureRoom - kTextMargin, RowHeight());
}

// The check box is centred vertically. In column 0 of a hierarchical list it sits just after the
// triangle at the row's depth, and elsewhere at the margin. For example, row height 20 at depth 1
// gives QRect(36, 2, 16, 16).
QRect Listbox::checkBoxRect(int row, int column) const
{
    const int left = m_hierarchical && column == 0 ? kDisclosureRoom + kFolderIndent * RowDepth(row) : kTextMargin;
    return QRect(left, (RowHeight() - kCheckSize) / 2, kCheckSize, kCheckSize);
}

// Content starts where the check box would. A cell of type 2 (the check-box type paintCell draws)
// moves it kCheckRoom further right, so depth 1 in column 0 gives 20 + 16 + 20 = 56.
int Listbox::contentIndent(int row, int column) const
{
    int indent = m_hierarchical && column == 0 ? kDisclosureRoom + kFolderIndent * RowDepth(row) : kTextMargin;
    if (CellType(row, column) == 2)
        indent += kCheckRoom;
    return indent;
}

void Listbox::paintDefaultBackground(Graphics &g, int row, int column)
{
    Q_UNUSED(column)
    const bool selected = row >= 0 && row < ListCount() && Selected(row);
    // An inactive window takes its colours from the Inactive group, so the selection highlight
    // follows the window's activity.
    const QPalette::ColorGroup group = Active() ? QPalette::Active : QPalette::Inactive;
    g.setForeColor(palette().color(group, selected ? QPalette::Highlight : QPalette::Base));
    g.fillRect(0, 0, g.width(), g.height());
}

void Listbox::paintDefaultText(Graphics &g, int row, int column, int x, int y)
{
    const QPalette::ColorGroup group = Active() ? QPalette::Active : QPalette::Inactive;
    g.setForeColor(palette().color(group, Selected(row) ? QPalette::HighlightedText : QPalette::Text));
    // This is only reached for rows that exist. The text gets the width left of x in the clipped
    // area.
    g.drawString(Cell(row, column), x, y, g.width() - x, true);
}

void Listbox::paintCheckIndicator(QPainter &painter, const QRect &box, bool checked)
{
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = box;
    option.state |= checked ? QStyle::State_On : QStyle::State_Off;
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
}

void Listbox::paintDisclosure(QPainter &painter, const QRect &area, bool expanded)
{
    QStyleOption option;
    option.initFrom(this);
    option.rect = area;
    option.state |= QStyle::State_Children;
    if (expanded)
        option.state |= QStyle::State_Open;
    style()->drawPrimitive(QStyle::PE_IndicatorBranch, &option, &painter, this);
}

void Listbox::paintCell(Graphics &rows, QPainter &painter, int row, int column, int x, int y, int width)
{
    // The cell is painted in a fixed order: background, then triangle, then check box, then text.
    // The clipped Graphics lets the hooks draw relative to the cell's own top-left corner.
    const int height = RowHeight();
    Graphics g = rows.clip(x, y, width, height);
    g.setTextFont(m_textFont);
    g.setTextSize(m_textSize);
    if (!CellBackgroundPaint(g, row, column))
        paintDefaultBackground(g, row, column);
    // Slots past the last row get only a background, so the space below the list stays painted.
    if (row >= ListCount())
        return;

    const QRect cell(x, y, width, height);
    if (m_hierarchical && column == 0 && RowIsFolder(row)) {
        // The painter works in viewport coordinates, so the rectangles are translated to the cell.
        // save/restore keeps this cell's clip from reaching the next cell.
        painter.save();
        painter.setClipRect(cell);
        paintDisclosure(painter, disclosureRect(row).translated(x, y), Expanded(row));
        painter.restore();
    }
    // A cell with no stored state gets defaults: the column's alignment, plain text and no check
    // box.
    const CellState *state = peekCell(row, column);
    if (state && state->type == 2) {
        painter.save();
        painter.setClipRect(cell);
        paintCheckIndicator(painter, checkBoxRect(row, column).translated(x, y), state->check);
        painter.restore();
    }

    // A nonzero alignment on the cell overrides the column's alignment; 0 means the column's
    // applies.
    int alignment = state && state->alignment != 0 ? state->alignment : m_columns.at(column).alignment;
    int textLeft = contentIndent(row, column);
    // The offset applies only to alignments 0 and 1.
    if (alignment <= 1 && state)
        textLeft += state->alignmentOffset;
    Graphics text = g.clip(textLeft, 0, width - textLeft - kTextMargin, height);
    text.setBold(state && state->bold);
    text.setItalic(state && state->italic);
    text.setUnderline(state && state->underline);
    // This centres the font's line height in the row. For example, height 20, text height 14 and
    // ascent 11 give 3 + 11 = 14.
    const int baseline = (height - text.textHeight()) / 2 + text.textAscent();
    int textX = 0;
    // A decimal column is drawn right-aligned.
    if (alignment == 2 || alignment == 3 || alignment == 4) {
        const double textWidth = text.stringWidth(Cell(row, column));
        // For a 100-pixel area with 40 pixels of text, 2 gives x = 30, and 3 or 4 give x = 60.
        textX = alignment == 2 ? int((text.width() - textWidth) / 2) : int(text.width() - textWidth);
    }
    if (!CellTextPaint(text, row, column, textX, baseline))
        paintDefaultText(text, row, column, textX, baseline);
}

void Listbox::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const int viewWidth = viewport()->width();
    Graphics rows(&painter, viewWidth, viewport()->height());
    const int height = RowHeight();
    const QRect dirty = event->rect();
    // Slots are row positions counted from the top of the view. With height 20 and dirty y 25..64,
    // slots 1..3 are painted as rows m_scrollPosition + 1..3.
    const int firstSlot = qMax(0, dirty.top() / height);
    const int lastSlot = qMax(0, dirty.bottom()) / height;
    const int totalWidth = totalColumnWidth() - m_scrollPositionX;
    // No cell covers the area right of the last column, so it is filled with Base.
    if (totalWidth < viewWidth)
        painter.fillRect(QRect(totalWidth, dirty.top(), viewWidth - totalWidth, dirty.height()), palette().base());

    for (int slot = firstSlot; slot <= lastSlot; ++slot) {
        const int row = m_scrollPosition + slot;
        const int y = slot * height;
        int left = -m_scrollPositionX;
        for (int column = 0; column < ColumnCount(); ++column) {
            const int width = m_columns.at(column).widthActual;
            // Zero-width columns and columns outside the dirty span are skipped.
            if (width > 0 && left + width > dirty.left() && left <= dirty.right())
                paintCell(rows, painter, row, column, left, y, width);
            left += width;
        }
    }

    const QColor gridColour = palette().color(QPalette::Midlight);
    if (m_gridLinesHorizontal) {
        // Horizontal lines go only under existing rows, on each slot's bottom pixel row.
        const int lastRow = qMin(lastSlot, ListCount() - 1 - m_scrollPosition);
        for (int slot = firstSlot; slot <= lastRow; ++slot)
            painter.fillRect(QRect(0, slot * height + height - 1, qMin(totalWidth, viewWidth), 1), gridColour);
    }
    if (m_gridLinesVertical) {
        int left = -m_scrollPositionX;
        for (const ColumnState &column : std::as_const(m_columns)) {
            left += column.widthActual;
            // Each column's line falls on its own last pixel column.
            painter.fillRect(QRect(left - 1, dirty.top(), 1, dirty.height()), gridColour);
        }
    }
    if (m_dropIndicator >= 0) {
        const int y = (m_dropIndicator - m_scrollPosition) * height;
        // This is a 2-pixel line across the boundary above row m_dropIndicator.
        painter.fillRect(QRect(0, y - 1, viewWidth, 2), palette().color(QPalette::Active, QPalette::Highlight));
    }
}

void Listbox::InvalidateCell(int row, int column)
{
    // Only rows up to one past the visible count are repainted; rows further off screen are
    // skipped. A negative row stands for every row, giving a full-height column strip or, with a
    // negative column too, the whole viewport.
    if (row >= 0 && (row < m_scrollPosition || row > m_scrollPosition + visibleRowCount() + 1))
        return;
    if (row < 0 && column < 0) {
        viewport()->update();
        return;
    }
    QRect area = viewport()->rect();
    if (row >= 0) {
        const QRect line = cellRect(row, -1);
        area.setTop(line.top());
        area.setHeight(line.height());
    }
    if (column >= 0 && column < ColumnCount()) {
        area.setLeft(columnLeft(column));
        area.setWidth(m_columns.at(column).widthActual);
    }
    viewport()->update(area);
}

void Listbox::Invalidate(bool eraseBackground)
{
    // The erase flag has no effect; the whole viewport is always scheduled for repainting.
    Q_UNUSED(eraseBackground)
    viewport()->update();
}

} // namespace fw

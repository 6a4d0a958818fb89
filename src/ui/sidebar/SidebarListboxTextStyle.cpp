// SPDX-License-Identifier: GPL-3.0-or-later
// The text state of a cell: font, size, weight, colour and shadow by the
// list's style and the row's kind and state. The painting calls it before
// every drawing step instead of saving and restoring the state.
#include "ui/sidebar/SidebarListbox.h"

namespace {

// The font names this file can set; kSmallSystem is also compared with the list's own cell font to
// pick a default size.
const QString kHelveticaNeue = QStringLiteral("Helvetica Neue");
const QString kSmallSystem = QStringLiteral("SmallSystem");

QColor rgb(quint32 value)
{
    return QColor::fromRgb(value);
}

} // namespace

// Sets every part of the text state from scratch, so the result never depends on what the last
// cell left in g; the list's style gives the base look, then the row's record and the cell's flags
// are laid over it.
void SidebarListbox::SetProperListTextStyle(Graphics &g, qint32 row, qint32 column)
{
    TextShadowEnabled = false;
    g.setTextFont(mCellTextFont);
    g.setTextSize(mCellTextSize);
    g.setBold(false);
    g.setItalic(false);
    g.setUnderline(false);
    g.setForeColor(rgb(0x000000));
    g.setPenWidth(1);
    g.setPenHeight(1);

    // Selection and the row's record are read only for rows inside the list.
    const bool inBounds = RowInBounds(row);
    const bool selected = inBounds && Selected(row);
    const bool header = isHeaderRow(row);
    // The shadow lives in members, not in g; TextShadowEnabled is reset at the top, so a cell that
    // sets no shadow draws none.
    const auto shadow = [this](quint32 colour) {
        TextShadowEnabled = true;
        TextShadowColor = rgb(colour);
    };

    switch (mBackgroundStyle) {
    case 4:
    case 5:
        g.setTextFont(kHelveticaNeue);
        // A size of 0 means none was set: SmallSystem then gets 11 and any other font 13.
        if (mCellTextSize == 0)
            g.setTextSize(mCellTextFont == kSmallSystem ? 11 : 13);
        g.setForeColor(rgb(0xD6E6FF));
        if (selected)
            shadow(0x1C1F24);
        break;
    case 3:
        // A header row that spans the whole list gets 12 points; other header rows keep the cell
        // size and only turn bold.
        if (header && VisualRowIsEntireListHeaderTVX(row)) {
            g.setTextSize(12);
            g.setBold(true);
        } else if (header) {
            g.setBold(true);
        }
        g.setForeColor(rgb(0xFFFFFF));
        break;
    case 1:
        if (header && VisualRowIsEntireListHeaderTVX(row)) {
            g.setTextSize(12);
            // Only the column the list is sorted by is bold and takes the first colour; the other
            // columns take the second.
            const bool sorted = column == SortedColumn();
            g.setBold(sorted);
            g.setForeColor(rgb(sorted ? 0xFFFFFF : 0x333333));
        } else if (header) {
            g.setBold(true);
            g.setForeColor(rgb(0xFFFFFF));
        } else if (selected && focusedLook()) {
            g.setForeColor(rgb(0xFFFFFF));
        }
        break;
    case 2:
        if (header) {
            g.setTextFont(kSmallSystem);
            g.setTextSize(11);
            g.setBold(true);
            if (activeLook()) {
                g.setForeColor(rgb(0x728291));
                shadow(0xEBEFF2);
            } else {
                g.setForeColor(rgb(0x606060));
            }
        } else if (selected) {
            g.setBold(true);
            g.setForeColor(rgb(0xFFFFFF));
            shadow(activeLook() ? 0x556D91 : 0x646464);
        }
        break;
    case 7:
        // Rows inside the list also fill the SmallText fields here; rows outside it keep the
        // defaults set above.
        if (inBounds) {
            g.setTextFont(kHelveticaNeue);
            g.setTextSize(14);
            g.setBold(true);
            shadow(selected ? 0xE3EAF8 : 0xFFFFFF);
            SmallTextFontFont = kHelveticaNeue;
            SmallTextFontSize = 12.0;
            SmallTextShadowColor = rgb(selected ? 0xE1E7F5 : 0xFFFFFF);
            SmallTextShadowEnabled = true;
            SmallTextColor = rgb(selected ? 0x3E424A : 0x666666);
        }
        break;
    default:
        if (selected && focusedLook())
            g.setForeColor(rgb(0xFFFFFF));
        break;
    }

    if (inBounds) {
        const SidebarListboxData &record = rowInfo(row);
        // A row's own text colour replaces the style's colour, but never on a selected row.
        if (record.UseAltRowTextColor && !selected)
            g.setForeColor(record.RowTextColor);
        if (ColumnInBounds(column)) {
            // Cell flags can only add bold, italic or underline; they never take off what the
            // style set.
            g.setBold(g.bold() || CellBold(row, column));
            g.setItalic(g.italic() || CellItalic(row, column));
            g.setUnderline(g.underline() || CellUnderline(row, column));
        }
    }
}

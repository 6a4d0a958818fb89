// SPDX-License-Identifier: GPL-3.0-or-later
// The sidebar list's paint frame: every cell is drawn from the background
// request in one order: background by style, right border, checkbox, row
// picture, count badge, the holder's drawing, and last the text.
#include "ui/sidebar/SidebarListbox.h"

#include "core/FrameworkFormat.h"
#include "core/FrameworkText.h"
#include "core/GlobalMethods.h"
#include "core/VariantKind.h"
#include "platform/gui/Picture.h"
#include "ui/services/CoreBasicUIServices.h"
#include "ui/services/ExtensionGraphics.h"
#include "ui/services/ExtensionRectControl.h"

#include <QGuiApplication>

#include <cmath>

namespace {

// Takes 0xRRGGBB. QColor::fromRgb ignores the alpha byte, so the colour is opaque.
QColor rgb(quint32 value)
{
    return QColor::fromRgb(value);
}

// Lines of a text as the cell draws them: the cells are far narrower than
// any wrap width the height is asked for, so only line breaks count.
int lineCount(const QString &text)
{
    // CR LF counts as one break; a lone CR or LF counts as one each. Example: "a\r\nb\nc" has 3
    // lines.
    int lines = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            ++lines;
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            ++lines;
        }
    }
    return lines;
}

} // namespace

bool SidebarListbox::activeLook() const
{
    // The active look needs the window active, this list enabled and every parent enabled.
    return Active() && isEnabled() && CoreBasicUI::ParentsEnabledTVX(this);
}

bool SidebarListbox::focusedLook() const
{
    return HasFocus && activeLook();
}

bool SidebarListbox::mouseButtonDown() const
{
    // True while any mouse button is held at the moment of the call.
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

int SidebarListbox::checkboxPictureScale() const
{
    // The backing scale is truncated to an integer, so 1.5 becomes 1.
    return qint32(ExtensionRectControl::BackingScaleFactorTVX(window()));
}

bool SidebarListbox::CellTextPaint(Graphics &, int, int, int, int)
{
    // All text is drawn from the background request.
    return true;
}

bool SidebarListbox::CellBackgroundPaint(Graphics &g, int row, int column)
{
    // The scroll bar is refreshed once per pass, when column 0 of the first visible row paints.
    if (column == 0 && row == ScrollPosition())
        UpdateScrollbar();
    const bool inBounds = RowInBounds(row);
    // A row is highlighted when it is selected or is the drag target. Header rows never are.
    const bool highlighted = !isHeaderRow(row) && inBounds && (Selected(row) || row == mDragHighlightRow);

    // The text style is set before the background, again before the holder draws, and again after,
    // so the holder's font and colour changes do not reach the text.
    SetProperListTextStyle(g, row, column);
    switch (mBackgroundStyle) {
    case 1:
        PaintBackground_Striped(g, row, column, false);
        break;
    case 2:
        PaintBackground_SourcesList(g, row, column);
        break;
    case 3:
        PaintBackground_Dark(g, row, column);
        break;
    case 4:
        PaintBackground_Duranium(g, row, column, false);
        break;
    case 5:
        PaintBackground_Duranium(g, row, column, true);
        break;
    case 6:
        PaintBackground_Striped(g, row, column, true);
        break;
    case 7:
        PaintBackground_MessagesApp(g, row, column);
        break;
    case 8:
        PaintBackground_Minimal(g, row, column);
        break;
    case 9:
        PaintBackground_MinimalRounded(g, row, column);
        break;
    // Styles 0 and any unknown number use the default background.
    default:
        PaintBackground_Default(g, row, column);
        break;
    }

    if (mHasRightBorder && ColumnCount() == column + 1) {
        g.setForeColor(rgb(0xC3C3C3));
        g.drawLine(g.width() - 1, 0, g.width() - 1, g.height() - 1);
    }

    qint32 left = AbsoluteCellIndentTVX(row, column);
    qint32 rightIndent = AbsoluteCellTextRightIndentTVX(row, column);
    // A pinned header row gets no checkbox, picture or badge. left moves past each item drawn, and
    // rightIndent grows when the badge claims space.
    if (CellInBounds(row, column) && !VisualRowIsEntireListHeaderTVX(row)) {
        const qint32 scale = checkboxPictureScale();
        if (cellHasCheckbox(row, column)) {
            const PictureTVXPtr box = GetCheckboxImage(fw::Listbox::CellCheck(row, column));
            ExtensionGraphics::DrawPictureTVX(g, box, left, qint32((RowHeight() - box->HeightTVX()) / 2.0), scale);
            left += box->WidthTVX() + 4;
        }
        const PictureTVXPtr picture = RowPictureRetina(row, true);
        // The picture goes in CustomRowPictureColumn, or in column 0 when that is -1.
        if (picture && (CustomRowPictureColumn == column || (CustomRowPictureColumn == -1 && column == 0))) {
            ExtensionGraphics::DrawPictureTVX(g, picture, left, qint32((RowHeight() - picture->HeightTVX()) / 2.0),
                                              scale);
            left += picture->WidthTVX() + 4;
        }
        if (rowInfo(row).RowShowCount && column == ColumnCount() - 1)
            paintCountBadge(g, row, left, rightIndent, highlighted);
    }

    SetProperListTextStyle(g, row, column);
    if (on.CellBackgroundPaint)
        on.CellBackgroundPaint(g, row, column);
    SetProperListTextStyle(g, row, column);

    if (RowInBounds(row) && ColumnInBounds(column)) {
        const qint32 textLeft = AbsoluteCellTextIndentTVX(row, column);
        // The text is clipped between the text indent and the right indent, including any badge
        // space.
        Graphics clipped = g.clip(textLeft, 0, g.width() - textLeft - rightIndent, g.height());
        // A selected header row is drawn without offering the holder CellTextPaint.
        const bool skip = inBounds && isHeaderRow(row) && Selected(row);
        PaintCellText(clipped, row, column, skip);
    }
    return true;
}

void SidebarListbox::paintCountBadge(Graphics &g, qint32 row, qint32 left, qint32 &rightIndent, bool highlighted)
{
    const QVariant value = rowInfo(row).RowCountBoxValue;
    // Numeric values are reformatted through FWText::Str; anything else is shown as its string.
    const QString text = isNumericValue(value) ? FWText::Str(VariantKind::of(value) == VariantKind::String
                                                                 ? FWText::Val(value.toString())
                                                                 : value.toDouble())
                                               : value.toString();
    g.setTextFont(QStringLiteral("SmallSystem"));
    g.setTextSize(GlobalMethods::Win32FixFontSize(g.textFont(), 0));
    g.setBold(true);
    g.setUnderline(false);
    // The pill has 7 pixels of padding on each side of the text, one extra pixel above and below,
    // and 4 more as spacing.
    const qint32 badgeWidth = qint32(g.stringWidth(text)) + 14;
    const qint32 badgeHeight = g.textHeight() + 2;
    const qint32 badgeSpace = badgeWidth + 4;
    // With no room between the content edge and the pill, nothing is drawn and rightIndent stays
    // unchanged.
    if (g.width() - left - badgeSpace <= 0)
        return;

    QColor pill;
    QColor ink;
    bool drawPill = true;
    // Styles 4 and 5 use a dark pill that inverts when highlighted. Style 8 draws the pill only
    // when highlighted. Every other style uses a pale blue pill.
    if (mBackgroundStyle == 4 || mBackgroundStyle == 5) {
        pill = rgb(highlighted ? 0xFFFFFF : 0x444F5C);
        ink = rgb(highlighted ? 0x444F5C : 0xFFFFFF);
    } else if (mBackgroundStyle == 8) {
        pill = rgb(0xFFFFFF);
        drawPill = highlighted;
        ink = rgb(0x4289D6);
    } else {
        pill = rgb(highlighted ? 0xFFFFFF : 0x8898BC);
        ink = rgb(highlighted ? 0x4289D6 : 0xFFFFFF);
    }
    const qint32 x = g.width() - badgeSpace - rightIndent;
    if (drawPill) {
        g.setForeColor(pill);
        // A corner radius equal to the height gives the pill fully rounded ends.
        g.fillRoundRect(x, qint32((RowHeight() - badgeHeight) / 2.0), badgeWidth, badgeHeight, badgeHeight,
                        badgeHeight);
    }
    g.setForeColor(ink);
    g.drawString(text, x + 7, (RowHeight() - g.textHeight()) / 2 + g.textAscent());
    // Widening rightIndent keeps the cell text clear of the badge.
    rightIndent += badgeSpace;
}

void SidebarListbox::PaintCellText(Graphics &g, qint32 row, qint32 column, bool skipHolderEvent)
{
    // The pinned header line shows row 0's text.
    if (VisualRowIsEntireListHeaderTVX(row))
        row = 0;
    if (!RowInBounds(row))
        return;
    const QString text = Cell(row, column);
    qint32 alignment = ColumnAlignment(column);
    // A nonzero cell alignment overrides the column's. A selected row in style 5 is always
    // centred.
    if (CellAlignment(row, column) != 0)
        alignment = CellAlignment(row, column);
    if (mBackgroundStyle == 5 && Selected(row))
        alignment = 2;
    SetProperListTextStyle(g, row, column);

    qint32 x = 0;
    qint32 wrapWidth = g.width();
    // A decimal-aligned cell is drawn right-aligned.
    if (alignment == 3 || alignment == 4) {
        x = qint32(g.width() - g.stringWidth(text) - 4);
        wrapWidth = g.width() - x;
    } else if (alignment == 2) {
        x = qint32((g.width() - g.stringWidth(text)) / 2);
        wrapWidth = g.width() - x;
    }
    const qint32 ascent = g.textAscent();
    // The block of lines is centred vertically. Example: row height 20, text height 14, ascent 11,
    // one line gives y = 3 + 11 = 14. Empty text centres the ascent instead.
    const qint32 y = text.isEmpty() ? qint32((RowHeight() - ascent) / 2.0 + ascent)
                                    : qint32((RowHeight() - lineCount(text) * g.textHeight()) / 2.0 + ascent);
    // The holder can draw the text itself at the computed position; returning true skips the
    // default drawing.
    if (!skipHolderEvent && on.CellTextPaint && on.CellTextPaint(g, row, column, x, y))
        return;
    // A cell with no width left draws nothing.
    if (wrapWidth <= 0)
        return;
    if (TextShadowEnabled) {
        const QColor colour = g.foreColor();
        g.setForeColor(TextShadowColor);
        // The shadow is drawn one pixel lower, and the colour is restored afterwards for the real
        // text.
        g.drawString(text, x, y + 1, wrapWidth, true);
        g.setForeColor(colour);
    }
    g.drawString(text, x, y, wrapWidth, true);
}

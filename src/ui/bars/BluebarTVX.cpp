// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/bars/BluebarTVX.h"

#include "core/GlobalMethods.h"
#include "ui/services/ExtensionGraphics.h"
#include "ui/services/PictureAssets.h"

namespace {

// Last row of the gradient every piece paints; the caption's vertical centring uses the same
// 31-row height.
constexpr qint32 kLastRow = 31;
// Paint draws nothing when either side is zero, negative or above this limit.
constexpr qint32 kLargestSide = 32767;

// The values BlueType takes; any other value paints only the two edge lines.
enum Piece : qint32 { Caption = 0, ScopeCap = 1, TopStrip = 2, BottomStrip = 3, CancelCap = 4 };

} // namespace

BluebarTVX::BluebarTVX(QWidget *parent)
    : CanvasTVX(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void BluebarTVX::setHasSearchMenu(bool hasMenu)
{
    // Only the scope cap draws the arrow and raises ShowSearchMenu, so every other piece keeps the
    // flag false.
    if (BlueType != ScopeCap)
        return;
    mHasSearchMenu = hasMenu;
    update();
}

void BluebarTVX::setGraphicalStyle(qint32 style)
{
    // SetColors reads it at the start of each paint, so the repaint below shows it.
    mGraphicalStyle = style;
    update();
}

QString BluebarTVX::GetCaption() const
{
    // The search bar holding the piece names the caption; a piece anywhere
    // else shows the default.
    const QString custom = parentWidget() ? parentWidget()->property("CustomSearchCaption").toString() : QString();
    return custom.isEmpty() ? QStringLiteral("Search") : custom;
}

void BluebarTVX::SetColors()
{
    // The desktop has no graphite appearance to follow: blue unless the
    // holder asks for graphite.
    if (mGraphicalStyle == 1) {
        StartColor = QColor(0x75, 0x87, 0x9C);
        EndColor = QColor(0x4D, 0x65, 0x80);
        TopColor = QColor(0x84, 0x95, 0xA8);
        BottomColor = QColor(0x45, 0x5B, 0x73);
    } else {
        StartColor = QColor(0x28, 0x82, 0xEA);
        EndColor = QColor(0x09, 0x61, 0xE4);
        TopColor = QColor(0x42, 0x91, 0xEC);
        BottomColor = QColor(0x01, 0x50, 0xCD);
    }
}

void BluebarTVX::paintGradient(Graphics &g, qint32 firstRow, qint32 offset) const
{
    ExtensionGraphics::PaintGradientTVX(g, firstRow, kLastRow, offset, StartColor, EndColor, -1, -1, false);
}

void BluebarTVX::Paint(Graphics &g)
{
    if (g.width() <= 0 || g.height() <= 0 || g.width() > kLargestSide || g.height() > kLargestSide)
        return;
    // Colours are worked out again at every paint, so the gradient and edge lines follow a style
    // change at once.
    SetColors();
    const qint32 scale = pictureScale();
    const qint32 w = g.width();
    const qint32 h = g.height();
    switch (BlueType) {
    case Caption: {
        paintGradient(g, 0, 0);
        g.setTextFont(QStringLiteral("System"));
        g.setTextSize(GlobalMethods::Win32FixFontSize(QStringLiteral("System"), 0));
        g.setBold(true);
        const QString caption = GetCaption();
        // Right-aligned with an 8-point margin: a 40-point caption in a 120-point piece starts at
        // x 72.
        const auto x = qint32(w - g.stringWidth(caption) - 8);
        // Baseline centring the text in 31 rows: text height 14 and ascent 11 give 8.5 + 11 =
        // 19.5, truncated to 19.
        const auto y = qint32((31 - g.textHeight()) / 2.0 + g.textAscent());
        // Three copies in BottomColor, offset down, right and diagonally, form a shadow under the
        // white copy drawn last.
        g.setForeColor(BottomColor);
        g.drawString(caption, x, y + 1);
        g.drawString(caption, x + 1, y);
        g.drawString(caption, x + 1, y + 1);
        g.setForeColor(Qt::white);
        g.drawString(caption, x, y);
        break;
    }
    case ScopeCap: {
        paintGradient(g, 0, 0);
        // The arrow picture is used only while a search menu exists; the cap sits flush with the
        // right edge, 4 rows down.
        const PictureTVXPtr cap =
            PictureAssets::Pair(mHasSearchMenu ? QStringLiteral("picRoundLeftWithArrow") : QStringLiteral("picRoundLeft"));
        ExtensionGraphics::DrawPictureTVX(g, cap, w - cap->WidthTVX(), 4, scale);
        break;
    }
    case TopStrip:
    case BottomStrip: {
        const bool top = BlueType == TopStrip;
        // The bottom strip starts the gradient at row 19 and draws the middle picture 19 rows up,
        // showing its lower part; the top strip draws it 4 rows down.
        paintGradient(g, top ? 0 : 19, top ? 0 : -19);
        const PictureTVXPtr middle = PictureAssets::Pair(QStringLiteral("picRoundMiddle"));
        // One picture per column, up to and including x = w, tiles the field's edge across the
        // whole width.
        for (qint32 x = 0; x <= w; ++x)
            ExtensionGraphics::DrawPictureTVX(g, middle, x, top ? 4 : -19, scale);
        break;
    }
    case CancelCap: {
        paintGradient(g, 0, 0);
        QString name = QStringLiteral("picRoundRight");
        // Without an active search the cap is a plain rounded end; with one, it shows the close
        // button, or its pressed form while the mouse is held inside.
        if (SearchActive)
            name = MouseIsDown() && MouseInBounds ? QStringLiteral("picRoundRightPressed")
                                                  : QStringLiteral("picRoundRightClose");
        ExtensionGraphics::DrawPictureTVX(g, PictureAssets::Pair(name), 0, 4, scale);
        break;
    }
    default:
        break;
    }
    // Only the bottom strip skips the highlight on row 1, and only the top strip skips the dark
    // last row; both lines run from -1 to w so their ends are covered.
    if (BlueType != BottomStrip) {
        g.setForeColor(TopColor);
        g.drawLine(-1, 1, w, 1);
    }
    if (BlueType != TopStrip) {
        g.setForeColor(BottomColor);
        g.drawLine(-1, h - 1, w, h - 1);
    }
    CanvasTVX::Paint(g);
}

bool BluebarTVX::inBounds(qint32 x, qint32 y) const
{
    return x >= 0 && x <= width() && y >= 0 && y <= height();
}

bool BluebarTVX::MouseDown(qint32 x, qint32 y)
{
    MouseInBounds = inBounds(x, y);
    // Only a scope cap with a menu and an active cancel cap repaint and claim the press; other
    // pieces return false.
    if ((BlueType == ScopeCap && mHasSearchMenu) || (BlueType == CancelCap && SearchActive)) {
        repaint();
        return true;
    }
    return false;
}

void BluebarTVX::MouseDrag(qint32 x, qint32 y)
{
    MouseInBounds = inBounds(x, y);
    // Repaints so the cancel button switches between its pressed and close pictures as the pointer
    // leaves or comes back.
    if (BlueType == CancelCap && SearchActive)
        repaint();
}

void BluebarTVX::MouseUp(qint32 x, qint32 y)
{
    MouseInBounds = inBounds(x, y);
    // A release outside the piece ends the press without a signal.
    if (!MouseInBounds)
        return;
    // The scope cap passes on the release point; the cancel cap first clears SearchActive so its
    // repaint shows the plain end.
    if (BlueType == ScopeCap) {
        repaint();
        Q_EMIT ShowSearchMenu(x, y);
    } else if (BlueType == CancelCap) {
        SearchActive = false;
        repaint();
        Q_EMIT StopSearch();
    }
}

void BluebarTVX::MouseMove(qint32 x, qint32 y)
{
    MouseInBounds = inBounds(x, y);
}

void BluebarTVX::MouseEnter()
{
    MouseInBounds = true;
}

void BluebarTVX::MouseExit()
{
    MouseInBounds = false;
}

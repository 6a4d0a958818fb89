// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/bars/UtilityButtonBar.h"

#include "platform/gui/Clock.h"
#include "platform/gui/Keyboard.h"
#include "platform/gui/SystemLook.h"
#include "ui/services/CoreBasicUIServices.h"
#include "ui/services/ExtensionGraphics.h"
#include "ui/services/PictureAssets.h"

#include <QKeyEvent>
#include <QPalette>

namespace {
// Largest gap, in Clock::Ticks units, between two presses for the second to count as a double
// click.
constexpr double kDoubleClickTicks = 30;
} // namespace

UtilityButtonBar::UtilityButtonBar(QWidget *parent)
    : CanvasTVX(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void UtilityButtonBar::setCaption(const QString &caption)
{
    mCaption = caption;
    update();
}

void UtilityButtonBar::setIcon(PictureTVXPtr icon)
{
    mIcon = std::move(icon);
    update();
}

void UtilityButtonBar::setTextBold(bool bold)
{
    mTextBold = bold;
    update();
}

void UtilityButtonBar::setTextItalic(bool italic)
{
    mTextItalic = italic;
    update();
}

void UtilityButtonBar::setTextUnderline(bool underline)
{
    mTextUnderline = underline;
    update();
}

void UtilityButtonBar::setDrawPressed(bool pressed)
{
    if (pressed == mDrawPressed)
        return;
    mDrawPressed = pressed;
    update();
}

void UtilityButtonBar::Push()
{
    if (IsButton)
        Q_EMIT Action(0, 0);
}

void UtilityButtonBar::Open()
{
    // A handle wider than high moves up and down and shows the vertical split cursor; a taller one
    // shows the horizontal cursor.
    if (IsResizerHandle)
        setCursor(height() < width() ? Qt::SplitVCursor : Qt::SplitHCursor);
    if (IsButton)
        setFocusPolicy(CoreBasicUI::ButtonsAcceptFocus() ? Qt::StrongFocus : Qt::NoFocus);
    CanvasTVX::Open();
}

void UtilityButtonBar::keyPressEvent(QKeyEvent *event)
{
    const QString key = fw::Keyboard::keyText(event);
    const int code = key.isEmpty() ? 0 : key.at(0).unicode();
    // Only buttons react to the three activation codes; every other key, and any key on a
    // non-button, goes to the base.
    if (IsButton && (code == 3 || code == 13 || code == 32)) {
        Push();
        event->accept();
        return;
    }
    CanvasTVX::keyPressEvent(event);
}

// ---- mouse

bool UtilityButtonBar::MouseDown(qint32 x, qint32 y)
{
    xMouseDown = x;
    yMouseDown = y;
    // Example: presses at ticks 100, 120 and 125: the second is within 30 of the first and sets
    // iDownMode 1; the third, though quick, sees mode 1 and goes back to 0.
    const double now = double(Clock::Ticks());
    // A third quick press is an ordinary press again.
    const bool doubleClick = now <= lastClickTicks + kDoubleClickTicks && iDownMode == 0;
    lastClickTicks = now;
    // DoubleClick below reads this flag and skips the base call for a press already handled here.
    m_pressWasDoubleClick = doubleClick;
    if (doubleClick) {
        CanvasTVX::DoubleClick(x, y);
        iDownMode = 1;
    } else {
        iDownMode = 0;
    }
    // Buttons repaint at once to show the pressed face; buttons and handles claim the press
    // whatever the base returns.
    if (IsButton) {
        repaint();
        CanvasTVX::MouseDown(x, y);
        return true;
    }
    if (IsResizerHandle) {
        CanvasTVX::MouseDown(x, y);
        return true;
    }
    return CanvasTVX::MouseDown(x, y);
}

void UtilityButtonBar::DoubleClick(qint32 x, qint32 y)
{
    if (!m_pressWasDoubleClick)
        CanvasTVX::DoubleClick(x, y);
}

void UtilityButtonBar::MouseDrag(qint32 x, qint32 y)
{
    if (IsButton)
        repaint();
    if (IsResizerHandle && iDownMode == 0 && window()) {
        const QPoint inWindow = mapTo(window(), QPoint(x, y));
        const QPoint origin = mapTo(window(), QPoint(0, 0));
        if (height() < width()) {
            // Keeps the grab point under the pointer: grabbed 3 rows into the handle with the
            // pointer at window row 103, the wanted top is 100; if the top is already 100, nothing
            // is emitted.
            const qint32 wanted = inWindow.y() - yMouseDown;
            if (wanted != origin.y())
                Q_EMIT RequestNewPosition(wanted);
        } else {
            const qint32 wanted = inWindow.x() - xMouseDown;
            if (wanted != origin.x())
                Q_EMIT RequestNewPosition(wanted);
        }
    }
    CanvasTVX::MouseDrag(x, y);
}

void UtilityButtonBar::MouseUp(qint32 x, qint32 y)
{
    if (!IsButton) {
        CanvasTVX::MouseUp(x, y);
        return;
    }
    repaint();
    CanvasTVX::MouseUp(x, y);
    // As with any push button, a press dragged off the bar is cancelled.
    if (x >= 0 && x <= width() && y >= 0 && y <= height())
        Q_EMIT Action(x, y);
}

// ---- painting

void UtilityButtonBar::paintBackground(Graphics &g, bool pressed) const
{
    // A top border moves the gradient, and the flat fill below it, one row down.
    const qint32 top = HasTopBorder ? 1 : 0;
    const QColor first = pressed ? QColor(0xC5, 0xC5, 0xC5) : QColor(0xFE, 0xFE, 0xFE);
    const QColor last = pressed ? QColor(0xC1, 0xC1, 0xC1) : QColor(0xF6, 0xF6, 0xF6);
    ExtensionGraphics::PaintGradientTVX(g, 0, 9, top, first, last, 0, -1, false);
    g.setForeColor(pressed ? QColor(0xBA, 0xBA, 0xBA) : QColor(0xEB, 0xEB, 0xEB));
    // Rows from top + 10 to the last row are filled flat, one line each, under the 10-row
    // gradient.
    for (qint32 row = top + 10; row <= g.height() - 1; ++row)
        g.drawLine(0, row, g.width() - 1, row);
}

void UtilityButtonBar::paintCaption(Graphics &g, qint32 indent, qint32 baseline) const
{
    const qint32 w = g.width();
    if (IsPopupButton) {
        // A pop-up button's caption starts 8 points past the indent and is held to w - 14, clear
        // of the arrow at w - 14; it is drawn even when empty.
        g.drawString(mCaption, indent + 8, baseline, w - 14, true);
        return;
    }
    if (mCaption.isEmpty())
        return;
    if (mCaptionAlignment == 1) {
        // Left alignment: 12 points in without an icon, otherwise 4 past it; each side border
        // takes one more point from the room.
        qint32 x = indent == 0 ? 12 : indent + 4;
        qint32 available = w - 24;
        if (HasLeftBorder) {
            ++x;
            --available;
        }
        if (HasRightBorder)
            --available;
        if (available > 0)
            g.drawString(mCaption, x, baseline, available, true);
        return;
    }
    const qint32 offset = (HasLeftBorder ? 1 : 0) - (HasRightBorder ? 1 : 0);
    // Centred, then moved right by a left border and left by a right one: a 40-point caption in a
    // 100-point bar with no icon starts at x 30.
    const auto x = qint32(offset + (w - g.stringWidth(mCaption)) / 2.0 + indent);
    g.drawString(mCaption, x, baseline);
}

void UtilityButtonBar::paintBorders(Graphics &g) const
{
    const qint32 w = g.width();
    const qint32 h = g.height();
    g.setForeColor(mBorderColor);
    if (HasTopBorder)
        g.drawLine(0, 0, w - 1, 0);
    if (HasLeftBorder)
        g.drawLine(0, 0, 0, h - 1);
    if (HasRightBorder)
        g.drawLine(w - 1, 0, w - 1, h - 1);
    if (HasBottomBorder)
        g.drawLine(0, h - 1, w - 1, h - 1);
}

void UtilityButtonBar::Paint(Graphics &g)
{
    // The icon is chosen again at every paint, before the size check, so paintedIcon reflects the
    // choice even for an empty bar.
    if (IsResizerHandle)
        pIcon = PictureAssets::Pair(QStringLiteral("picBorderlessResizer"));
    else
        pIcon = mIcon ? mIcon : (ProvideIcons ? ProvideIcons() : nullptr);
    // A disabled form is made only when both resolutions exist; otherwise it stays null.
    pIconDisabled = pIcon && pIcon->Pic && pIcon->Pic2x ? pIcon->MakeDisabledTVX(0) : nullptr;
    if (g.width() < 1 || g.height() < 1)
        return;

    const qint32 w = g.width();
    const qint32 h = g.height();
    // dy is +1 with only a top border and -1 with only a bottom one; only its positive part moves
    // the baseline.
    const qint32 dy = (HasTopBorder ? 1 : 0) - (HasBottomBorder ? 1 : 0);
    g.setTextFont(TextFont);
    g.setTextSize(TextSize);
    g.setBold(mTextBold);
    g.setItalic(mTextItalic);
    g.setUnderline(mTextUnderline);
    const bool pressed = (MouseIsWithin() && MouseIsDown()) || mDrawPressed;
    paintBackground(g, pressed);

    if (IsPopupButton) {
        const qint32 ax = w - 14;
        const auto my = qint32(h / 2.0 - 1);
        g.setForeColor(Qt::black);
        // A downward triangle 6 wide and 3 high, its left corner at w - 14 and its top one point
        // above the middle.
        g.fillPolygon({0, ax, my, ax + 6, my, ax + 3, my + 3});
    }

    const bool enabled = isActiveWindow() && isEnabled() && CoreBasicUI::ParentsEnabledTVX(this);
    const QColor textColor =
        enabled ? palette().color(QPalette::Active, QPalette::WindowText) : SystemLook::disabledTextColor();
    // Example: h 21, text height 14 and ascent 11 give 14.5, truncated to 14; with a top border
    // the result is 15.
    const auto baseline = qint32((h + qMax(dy, 0) - g.textHeight()) / 2.0 + g.textAscent());

    qint32 indent = 0;
    const PictureTVXPtr icon = enabled ? pIcon : pIconDisabled;
    if (pIcon && pIcon->Pic) {
        const qint32 iw = pIcon->Pic->width();
        const qint32 ih = pIcon->Pic->height();
        // Without a caption the icon is centred both ways; with one, it sits 8 points in and moves
        // the caption right by 8 plus its width.
        if (mCaption.isEmpty()) {
            ExtensionGraphics::DrawPictureTVX(g, icon, qint32((w - iw) / 2.0), qint32((h - ih) / 2.0), pictureScale());
        } else {
            ExtensionGraphics::DrawPictureTVX(g, icon, 8, qint32((h - ih) / 2.0), pictureScale());
            indent = 8 + iw;
        }
    }
    g.setForeColor(textColor);
    paintCaption(g, indent, baseline);
    paintBorders(g);
}

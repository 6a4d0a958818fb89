// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/bars/TexturedButtonTVX.h"

#include "platform/gui/Keyboard.h"
#include "platform/gui/Picture.h"
#include "ui/services/CoreBasicUIServices.h"
#include "ui/services/ExtensionGraphics.h"

#include <QKeyEvent>
#include <QPalette>

#include <cmath>

namespace {

// The dark face's six colours: top and bottom of each glass half, then the highlight and shade
// lines.
struct DarkColors
{
    QColor upperTop, upperBottom, lowerTop, lowerBottom, highlight, shade;
};

DarkColors darkColors(bool pressed)
{
    if (pressed)
        return {QColor(0x16, 0x16, 0x16), QColor(0x15, 0x15, 0x15), QColor(0x13, 0x13, 0x13),
                QColor(0x1C, 0x1C, 0x1C), QColor(0x13, 0x13, 0x13), QColor(0x2F, 0x2F, 0x2F)};
    return {QColor(0x44, 0x44, 0x44), QColor(0x2B, 0x2B, 0x2B), QColor(0x22, 0x22, 0x22),
            QColor(0x2A, 0x2A, 0x2A), QColor(0x62, 0x62, 0x62), QColor(0x2F, 0x2F, 0x2F)};
}

// The face keeps only what lies inside its rounded rectangle.
void clipToRoundRect(Picture &picture, qint32 corner)
{
    // White everywhere, then black inside the rounded rectangle; by the mask rule stated for the
    // line under the dark face, white hides and black shows.
    Graphics &mask = picture.mask().graphics();
    mask.setForeColor(Qt::white);
    mask.fillRect(0, 0, picture.width(), picture.height());
    mask.setForeColor(Qt::black);
    mask.fillRoundRect(0, 0, picture.width(), picture.height(), corner, corner);
}

} // namespace

TexturedButtonTVX::TexturedButtonTVX(QWidget *parent)
    : CanvasTVX(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TexturedButtonTVX::changed()
{
    update();
}

void TexturedButtonTVX::setCaption(const QString &caption)
{
    mCaption = caption;
    changed();
}

void TexturedButtonTVX::setDrawPressed(bool pressed)
{
    mDrawPressed = pressed;
    changed();
}

void TexturedButtonTVX::setTextBold(bool bold)
{
    mTextBold = bold;
    changed();
}

void TexturedButtonTVX::setTextItalic(bool italic)
{
    mTextItalic = italic;
    changed();
}

void TexturedButtonTVX::setTextUnderline(bool underline)
{
    mTextUnderline = underline;
    changed();
}

void TexturedButtonTVX::setDarkButton(bool dark)
{
    mDarkButton = dark;
    changed();
}

void TexturedButtonTVX::setOnDarkBackground(bool dark)
{
    mOnDarkBackground = dark;
    changed();
}

void TexturedButtonTVX::setDynamicHeight(bool dynamic)
{
    mDynamicHeight = dynamic;
    changed();
}

void TexturedButtonTVX::setTextSize(qint32 size)
{
    mTextSize = size;
    changed();
}

void TexturedButtonTVX::setBold(bool bold)
{
    mBold = bold;
    changed();
}

void TexturedButtonTVX::Push()
{
    Q_EMIT Action(0, 0);
}

void TexturedButtonTVX::InitializeControl()
{
    // Later calls return at once, so a control resized afterwards keeps its size class: a 20-point
    // control stays small, a 23-point one regular.
    if (HasInitialized)
        return;
    small_version = height() < 23;
    HasInitialized = true;
}

void TexturedButtonTVX::Open()
{
    CanvasTVX::Open();
    // Runs after the base Open; until then the constructor's NoFocus stands, and the button can
    // take keyboard focus only when the services allow button focus.
    setFocusPolicy(CoreBasicUI::ButtonsAcceptFocus() ? Qt::StrongFocus : Qt::NoFocus);
}

void TexturedButtonTVX::keyPressEvent(QKeyEvent *event)
{
    const QString key = fw::Keyboard::keyText(event);
    // An empty key text becomes 0 and goes to the base; the three codes below push the button and
    // consume the key.
    const int code = key.isEmpty() ? 0 : key.at(0).unicode();
    if (code == 3 || code == 13 || code == 32) {
        Push();
        event->accept();
        return;
    }
    CanvasTVX::keyPressEvent(event);
}

bool TexturedButtonTVX::inside(qint32 x, qint32 y) const
{
    // The far edges count as inside.
    return x >= 0 && x <= width() && y >= 0 && y <= height();
}

bool TexturedButtonTVX::MouseDown(qint32 x, qint32 y)
{
    Q_UNUSED(x);
    Q_UNUSED(y);
    // The press point is ignored: a press always starts inside, and MouseDrag updates MouseIn from
    // there, repainting only when the pointer crosses the edge.
    MousePressed = true;
    MouseIn = true;
    repaint();
    return true;
}

void TexturedButtonTVX::MouseDrag(qint32 x, qint32 y)
{
    const bool in = inside(x, y);
    if (in == MouseIn)
        return;
    MouseIn = in;
    repaint();
}

void TexturedButtonTVX::MouseUp(qint32 x, qint32 y)
{
    MousePressed = false;
    MouseIn = inside(x, y);
    repaint();
    // Action is raised only for a release inside, edges included, and after the repaint above has
    // shown the released face.
    if (MouseIn)
        Q_EMIT Action(x, y);
}

void TexturedButtonTVX::paintDarkFace(Graphics &g, qint32 scale, qint32 faceHeight, qint32 corner, bool pressed)
{
    const DarkColors colors = darkColors(pressed);
    // Built at device-pixel size and drawn back at point size: at scale 2, an 80-point width and a
    // 23-point face give a 160 by 44 picture shown as 80 by 22.
    Picture face(width() * scale, (faceHeight - 1) * scale);
    const int pw = face.width();
    const int ph = face.height();
    Graphics &fg = face.graphics();
    ExtensionGraphics::PaintGlassTVX(fg, 0, 0, pw, ph, colors.upperTop, colors.upperBottom, colors.lowerTop,
                                     colors.lowerBottom, false);
    fg.setPenWidth(scale);
    fg.setPenHeight(scale);
    fg.setForeColor(colors.highlight);
    // Highlight on the second pixel row, shade two rows above the bottom; both overshoot the sides
    // by two points so that only the rounded clip shapes their ends.
    fg.drawLine(-2 * scale, scale, pw + 2 * scale, scale);
    fg.setForeColor(colors.shade);
    fg.drawLine(-2 * scale, ph - 2 * scale, pw + 2 * scale, ph - 2 * scale);
    // The outline keeps the pen of the lines: one point thick at any scale.
    fg.setForeColor(Qt::black);
    fg.drawRoundRect(0, 0, pw, ph, corner * scale, corner * scale);
    clipToRoundRect(face, corner * scale);
    g.drawPicture(face, 0, 0, pw / scale, ph / scale, 0, 0, pw, ph);
    // The faint line under the face: white at an opacity of 17 in 255. The
    // drawing context's colours are opaque, so the line is a white picture
    // whose mask lets 17 parts in 255 through; the background shows through
    // as it does behind a translucent colour, and OnDarkBackground's opaque
    // fallback is never needed.
    const qint32 left = corner / 2;
    const qint32 right = g.width() - corner / 2;
    // Example: corner 6 in an 80-point button gives a line from x 3 to 77 on row faceHeight - 1; a
    // control narrower than the corner leaves right below left and gets no line.
    if (right < left)
        return;
    Picture line(1, 1);
    Graphics &transparency = line.mask().graphics();
    transparency.setForeColor(QColor(255 - 17, 255 - 17, 255 - 17));
    transparency.fillRect(0, 0, 1, 1);
    // A line includes both of its end points.
    g.drawPicture(line, left, faceHeight - 1, right - left + 1, 1, 0, 0, 1, 1);
}

void TexturedButtonTVX::paintLightFace(Graphics &g, qint32 scale, qint32 faceHeight, qint32 corner, bool pressed)
{
    const QColor top = pressed ? QColor(0x7A, 0x78, 0x7A) : QColor(0xFD, 0xFE, 0xFD);
    const QColor bottom = pressed ? QColor(0xB2, 0xB3, 0xB3) : QColor(0xBB, 0xB9, 0xB9);
    // The face is two points lower than faceHeight and drawn one point down, leaving the top and
    // bottom rows to the frame drawn after it.
    Picture face(g.width() * scale, (faceHeight - 2) * scale);
    const int pw = face.width();
    const int ph = face.height();
    ExtensionGraphics::PaintGradientNewTVX(face.graphics(), false, 0, 0, pw, ph, top, bottom, 0, false);
    clipToRoundRect(face, corner * scale);
    g.drawPicture(face, 0, 1, pw / scale, ph / scale, 0, 0, pw, ph);
    g.setForeColor(QColor(0x6A, 0x6A, 0x6A));
    // The frame spans the full face height with the same corner as the clip, so it outlines the
    // gradient's rounded edge.
    g.drawRoundRect(0, 0, g.width(), faceHeight, corner, corner);
}

void TexturedButtonTVX::Paint(Graphics &g)
{
    const qint32 scale = pictureScale();
    InitializeControl();
    // Dark faces round by 6, light ones by 8; a dynamic-height face rounds by a third of the
    // height, e.g. 10 at 30 points.
    qint32 corner = mDarkButton ? 6 : 8;
    if (g.width() < 1 || g.height() < 1)
        return;
    qint32 faceHeight = 23;
    if (small_version) {
        // A height of exactly 18 keeps 18; any other small height uses 19.
        faceHeight = height() == 18 ? 18 : 19;
    } else if (mDynamicHeight) {
        faceHeight = height();
        corner = height() / 3;
    }
    // Held and inside, or forced by DrawPressed; dragging out while held shows the normal face.
    const bool pressed = (MouseIn && MousePressed) || mDrawPressed;
    // Also false when any parent is disabled or the window is in the background; the caption then
    // uses the grey colours below.
    const bool enabled = isActiveWindow() && CoreBasicUI::ParentsEnabledTVX(this) && isEnabled();

    if (mDarkButton)
        paintDarkFace(g, scale, faceHeight, corner, pressed);
    else
        paintLightFace(g, scale, faceHeight, corner, pressed);

    g.setTextFont(small_version ? QStringLiteral("SmallSystem") : QStringLiteral("System"));
    g.setTextSize(mTextSize);
    g.setBold(mTextBold);
    g.setItalic(mTextItalic);
    g.setUnderline(mTextUnderline);
    // Baseline centred in the face: faceHeight 23, text height 14 and ascent 11 give 15.5,
    // truncated to 15; the small face moves it one point higher.
    qint32 y = qint32((faceHeight - g.textHeight()) / 2.0 + g.textAscent());
    if (small_version)
        y -= 1;
    if (mCaption.isEmpty())
        return;
    // Centred but never left of the corner: width 100, text 60 and corner 8 give x 20 and 84
    // points of room.
    const qint32 x = qMax(corner, qint32((g.width() - g.stringWidth(mCaption)) / 2.0));
    const qint32 available = g.width() - 2 * corner;
    if (available <= 0)
        return;
    // Enabled light buttons get a pale copy one point lower, drawn first so that the caption drawn
    // after it covers it.
    if (!mDarkButton && enabled) {
        g.setForeColor(pressed ? QColor(0xC5, 0xC5, 0xC5) : QColor(0xDC, 0xDC, 0xDC));
        g.drawString(mCaption, x, y + 1, available, true);
    }
    if (mDarkButton)
        g.setForeColor(enabled ? QColor(0xE5, 0xE5, 0xE5) : QColor(0x66, 0x66, 0x66));
    else
        g.setForeColor(enabled ? palette().color(QPalette::Active, QPalette::WindowText) : QColor(0x60, 0x60, 0x60));
    g.drawString(mCaption, x, y, available, true);
}

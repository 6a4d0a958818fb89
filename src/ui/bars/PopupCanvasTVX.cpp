// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/bars/PopupCanvasTVX.h"

#include "ui/services/ExtensionGraphics.h"

#include <QCursor>

PopupCanvasTVX::PopupCanvasTVX(QWidget *parent)
    : CanvasTVX(parent)
{
}

void PopupCanvasTVX::setCurrentText(const QString &text)
{
    mCurrentText = text;
    update();
}

void PopupCanvasTVX::Open()
{
    setEraseBackground(true);
    CanvasTVX::Open();
}

qint32 PopupCanvasTVX::faceState() const
{
    // Unlike the textured button, no container is looked at by name; but a
    // disabled container disables the control itself (it takes no click
    // then), and a control that cannot be used does not look usable.
    if (!isActiveWindow() || !isEnabled())
        return 2;
    return MouseIn && MousePressed ? 1 : 0;
}

void PopupCanvasTVX::Paint(Graphics &g)
{
    const qint32 faceWidth = MaximizeWidth ? g.width() : -1;
    ExtensionGraphics::DrawFlatPopupTVX(g, 0, 0, pictureScale(), mCurrentText, nullptr, faceWidth, g.width(),
                                        faceState(), false, true, true);
}

bool PopupCanvasTVX::inside(qint32 x, qint32 y) const
{
    return x >= 0 && x <= width() && y >= 0 && y <= height();
}

bool PopupCanvasTVX::MouseDown(qint32 x, qint32 y)
{
    MousePressed = true;
    MouseIn = true;
    repaint();
    if (HandlePopupMenu) {
        const QPoint pointer = QCursor::pos();
        HandlePopupMenu(pointer.x() - x, pointer.y() - y + height());
        // The menu took the button's release: the press ends with it.
        MousePressed = false;
        MouseIn = false;
        repaint();
    }
    return true;
}

void PopupCanvasTVX::MouseDrag(qint32 x, qint32 y)
{
    const bool in = inside(x, y);
    if (in == MouseIn)
        return;
    MouseIn = in;
    repaint();
}

void PopupCanvasTVX::MouseUp(qint32 x, qint32 y)
{
    MousePressed = false;
    MouseIn = inside(x, y);
    repaint();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/services/CanvasTVX.h"

#include "platform/gui/Picture.h"
#include "ui/services/ExtensionGraphics.h"
#include "ui/services/ExtensionRectControl.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

QPoint pointOf(const QMouseEvent *event)
{
    return event->position().toPoint();
}

} // namespace

CanvasTVX::CanvasTVX(QWidget *parent) : QWidget(parent)
{
    // Mouse tracking lets moves with no button pressed reach MouseMove, not only drags.
    setMouseTracking(true);
}

void CanvasTVX::BackdropTVX(PictureTVXPtr backdrop)
{
    m_backdrop = std::move(backdrop);
    update();
}

qint32 CanvasTVX::pictureScale() const
{
    // The scale follows the backing scale factor of the window the canvas lies in, so it can
    // change when the window moves.
    return Picture::scaleForRatio(ExtensionRectControl::BackingScaleFactorTVX(window()));
}

bool CanvasTVX::CheckMouseWithin(qint32 x, qint32 y) const
{
    // Bounds include the last pixel: on a canvas 16 wide, x = 15 is within and x = 16 is not.
    return x >= 0 && x <= width() - 1 && y >= 0 && y <= height() - 1;
}

void CanvasTVX::raiseOpen()
{
    // Later shows pass through here without raising Open again.
    if (m_opened)
        return;
    m_opened = true;
    Open();
}

void CanvasTVX::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Graphics g(&painter, width(), height());
    // A pair without its 1x picture has nothing to measure by: it is left
    // out rather than failing inside the paint.
    if (m_backdrop && m_backdrop->Pic) {
        // The backdrop is centred and the fraction is dropped. A 101-wide canvas with a 40-wide
        // picture gives (101 - 40) / 2 = 30.5, so left is 30.
        const auto left = qint32((width() - m_backdrop->Pic->width()) / 2.0);
        const auto top = qint32((height() - m_backdrop->Pic->height()) / 2.0);
        ExtensionGraphics::DrawPictureTVX(g, m_backdrop, left, top, pictureScale());
    }
    // Paint comes after the backdrop, so the control draws over it.
    Paint(g);
}

void CanvasTVX::press(qint32 x, qint32 y)
{
    // The press point becomes the last drag point, so a first move that stays on the same spot
    // reports no drag.
    m_mouseLastDragX = x;
    m_mouseLastDragY = y;
    m_mouseIsWithin = CheckMouseWithin(x, y);
    m_mouseIsDown = true;
    // What MouseDown returns decides whether the matching release gets a MouseUp.
    m_wantsMouseUpEvent = MouseDown(x, y);
}

void CanvasTVX::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = pointOf(event);
    press(point.x(), point.y());
    event->accept();
}

void CanvasTVX::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint point = pointOf(event);
    press(point.x(), point.y());
    // The second press of a double click goes through press, and so through MouseDown, before
    // DoubleClick.
    DoubleClick(point.x(), point.y());
    event->accept();
}

void CanvasTVX::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint point = pointOf(event);
    m_mouseIsWithin = CheckMouseWithin(point.x(), point.y());
    m_mouseIsDown = false;
    if (m_wantsMouseUpEvent)
        MouseUp(point.x(), point.y());
    event->accept();
}

void CanvasTVX::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = pointOf(event);
    // A move counts as a drag only with a button held and a press seen by this canvas. A move to
    // the last drag point is dropped without an event.
    if (event->buttons() != Qt::NoButton && m_mouseIsDown) {
        if (point.x() == m_mouseLastDragX && point.y() == m_mouseLastDragY)
            return;
        m_mouseLastDragX = point.x();
        m_mouseLastDragY = point.y();
        m_mouseIsWithin = CheckMouseWithin(point.x(), point.y());
        MouseDrag(point.x(), point.y());
        return;
    }
    // Without a held press, the move is reported as a plain MouseMove after the inside state is
    // updated.
    m_mouseIsWithin = CheckMouseWithin(point.x(), point.y());
    MouseMove(point.x(), point.y());
}

void CanvasTVX::enterEvent(QEnterEvent *)
{
    m_mouseIsWithin = true;
    MouseEnter();
}

void CanvasTVX::leaveEvent(QEvent *)
{
    m_mouseIsWithin = false;
    MouseExit();
}

void CanvasTVX::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The base class handles the show first; raiseOpen then raises Open only on the first show.
    raiseOpen();
}

bool CanvasTVX::event(QEvent *event)
{
    // Window activation changes go to Activate and Deactivate, and the base class still handles
    // the event.
    if (event->type() == QEvent::WindowActivate)
        Activate();
    else if (event->type() == QEvent::WindowDeactivate)
        Deactivate();
    return QWidget::event(event);
}

void CanvasTVX::Paint(Graphics &g)
{
    if (on.Paint)
        on.Paint(g);
}

bool CanvasTVX::MouseDown(qint32 x, qint32 y)
{
    // With no holder, a press answers false, so its release gets no MouseUp.
    return on.MouseDown ? on.MouseDown(x, y) : false;
}

void CanvasTVX::MouseUp(qint32 x, qint32 y)
{
    if (on.MouseUp)
        on.MouseUp(x, y);
}

void CanvasTVX::MouseDrag(qint32 x, qint32 y)
{
    if (on.MouseDrag)
        on.MouseDrag(x, y);
}

void CanvasTVX::MouseEnter()
{
    if (on.MouseEnter)
        on.MouseEnter();
}

void CanvasTVX::MouseExit()
{
    if (on.MouseExit)
        on.MouseExit();
}

void CanvasTVX::MouseMove(qint32 x, qint32 y)
{
    if (on.MouseMove)
        on.MouseMove(x, y);
}

void CanvasTVX::DoubleClick(qint32 x, qint32 y)
{
    if (on.DoubleClick)
        on.DoubleClick(x, y);
}

void CanvasTVX::Deactivate()
{
    if (on.Deactivate)
        on.Deactivate();
}

void CanvasTVX::Activate()
{
    if (on.Activate)
        on.Activate();
}

void CanvasTVX::Open()
{
    if (on.Open)
        on.Open();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/gui/Graphics.h"
#include "ui/services/PictureTVX.h"

#include <QWidget>

#include <functional>

// The base of every custom-drawn control. It draws one backdrop pair centred
// at the window's picture scale before the control paints, and keeps a mouse
// state (inside, button down, last drag point) that is up to date before each
// mouse event reaches the control.
//
// The events reach subclasses through the virtual functions below and
// holders through the matching members of `on`; the default of each virtual
// function calls the holder's function when one is set. A MouseDown nobody
// handles answers false, and such a press then gets drag reports but no
// MouseUp. A press is always kept by the canvas, so it sees the drag and the
// release wherever the mouse goes.
class CanvasTVX : public QWidget
{
    Q_OBJECT

public:
    explicit CanvasTVX(QWidget *parent = nullptr);

    PictureTVXPtr BackdropTVX() const { return m_backdrop; }
    // nullptr removes the backdrop; the canvas is redrawn either way.
    void BackdropTVX(PictureTVXPtr backdrop);

    // Whether the canvas fills its background with the window colour before
    // painting (true) or lets what lies behind it show through.
    bool EraseBackground() const { return autoFillBackground(); }
    void setEraseBackground(bool erase) { setAutoFillBackground(erase); }

    bool MouseIsWithin() const { return m_mouseIsWithin; }
    bool MouseIsDown() const { return m_mouseIsDown; }
    qint32 MouseLastDragX() const { return m_mouseLastDragX; }
    qint32 MouseLastDragY() const { return m_mouseLastDragY; }

    struct Handlers
    {
        std::function<void(Graphics &)> Paint;
        std::function<bool(qint32, qint32)> MouseDown;
        std::function<void(qint32, qint32)> MouseUp;
        std::function<void(qint32, qint32)> MouseDrag;
        std::function<void()> MouseEnter;
        std::function<void()> MouseExit;
        std::function<void(qint32, qint32)> MouseMove;
        std::function<void(qint32, qint32)> DoubleClick;
        std::function<void()> Deactivate;
        std::function<void()> Activate;
        std::function<void()> Open;
    };
    Handlers on;

    // Raises Open the first time; the canvas calls it when it is first
    // shown, a window may call it earlier for canvases it keeps hidden.
    void raiseOpen();

protected:
    virtual void Paint(Graphics &g);
    virtual bool MouseDown(qint32 x, qint32 y);
    virtual void MouseUp(qint32 x, qint32 y);
    virtual void MouseDrag(qint32 x, qint32 y);
    virtual void MouseEnter();
    virtual void MouseExit();
    virtual void MouseMove(qint32 x, qint32 y);
    // The second press of a double click is a MouseDown first.
    virtual void DoubleClick(qint32 x, qint32 y);
    virtual void Deactivate();
    virtual void Activate();
    virtual void Open();

    // The picture scale of the window the canvas lies in.
    qint32 pictureScale() const;

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool CheckMouseWithin(qint32 x, qint32 y) const;
    void press(qint32 x, qint32 y);

    PictureTVXPtr m_backdrop;
    bool m_wantsMouseUpEvent = false;
    bool m_mouseIsWithin = false;
    bool m_mouseIsDown = false;
    qint32 m_mouseLastDragX = 0;
    qint32 m_mouseLastDragY = 0;
    bool m_opened = false;
};

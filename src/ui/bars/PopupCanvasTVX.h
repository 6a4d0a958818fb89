// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/services/CanvasTVX.h"

#include <functional>

// A flat pop-up button that shows one line of text. It holds no menu: on
// every press it tells its holder where a menu would open right under it,
// and the holder shows the menu and keeps CurrentText up to date.
class PopupCanvasTVX : public CanvasTVX
{
    Q_OBJECT

public:
    explicit PopupCanvasTVX(QWidget *parent = nullptr);

    QString CurrentText() const { return mCurrentText; }
    // Repaints, also for the same text.
    void setCurrentText(const QString &text);
    // The face spans the whole control instead of fitting its text.
    bool MaximizeWidth = false;

    // The holder's answer to a press: the screen point of the control's
    // lower-left corner, where its menu belongs.
    std::function<void(qint32 x, qint32 y)> HandlePopupMenu;

    // The face's state: 0 normal, 1 pressed, 2 disabled.
    qint32 faceState() const;

protected:
    void Paint(Graphics &g) override;
    bool MouseDown(qint32 x, qint32 y) override;
    void MouseDrag(qint32 x, qint32 y) override;
    void MouseUp(qint32 x, qint32 y) override;
    void Open() override;

private:
    bool inside(qint32 x, qint32 y) const;

    QString mCurrentText;
    bool MousePressed = false;
    bool MouseIn = false;
};

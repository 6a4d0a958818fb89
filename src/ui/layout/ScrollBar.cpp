// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/layout/ScrollBar.h"

namespace fw {

ScrollBar::ScrollBar(QWidget *parent)
    : QScrollBar(Qt::Horizontal, parent)
{
}

void ScrollBar::setAcceptFocus(bool accept)
{
    setFocusPolicy(accept ? Qt::StrongFocus : Qt::NoFocus);
}

void ScrollBar::resizeEvent(QResizeEvent *event)
{
    // A square bar, with width equal to height, turns vertical. The orientation is set before the
    // base class handles the new size.
    setOrientation(width() > height() ? Qt::Horizontal : Qt::Vertical);
    QScrollBar::resizeEvent(event);
}

} // namespace fw

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/layout/Separator.h"

namespace fw {

Separator::Separator(QWidget *parent)
    : QFrame(parent)
{
    setFrameShadow(QFrame::Sunken);
    // The constructor sets the shape for the initial size; resizeEvent keeps it current
    // afterwards.
    followShape();
}

void Separator::resizeEvent(QResizeEvent *event)
{
    followShape();
    QFrame::resizeEvent(event);
}

void Separator::followShape()
{
    // A square control draws a horizontal line, because the test is width >= height.
    setFrameShape(width() >= height() ? QFrame::HLine : QFrame::VLine);
}

} // namespace fw

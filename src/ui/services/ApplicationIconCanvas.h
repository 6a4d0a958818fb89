// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/services/CanvasTVX.h"

// The 64 x 64 application icon of the message box and the About window: the
// program's own icon picture, or the desktop's icon of the program file when
// the picture is missing. Holders get Paint after the icon is drawn.
class ApplicationIconCanvas : public CanvasTVX
{
    Q_OBJECT

public:
    explicit ApplicationIconCanvas(QWidget *parent = nullptr);

protected:
    void Open() override;
    void Paint(Graphics &g) override;
};

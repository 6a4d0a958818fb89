// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/services/CanvasTVX.h"

// The 16 x 16 alert icon in front of a warning header. It sizes itself
// whatever its layout said and raises no events of its own.
class AlertCanvas : public CanvasTVX
{
    Q_OBJECT

public:
    explicit AlertCanvas(QWidget *parent = nullptr);

protected:
    void Open() override;
    void Paint(Graphics &g) override;
};

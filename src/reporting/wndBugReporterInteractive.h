// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reporting/ReporterWindow.h"

// Contact Support, from the Help menu.
class wndBugReporterInteractive : public ReporterWindow
{
    Q_OBJECT

public:
    // A document frame at 600 by 550, larger than the 454 by 444 of the other two reporter
    // windows, with both flags true as in the floating one.
    explicit wndBugReporterInteractive(QWidget *parent = nullptr)
        : ReporterWindow({fw::FrameType::Document, QSize(600, 550), true, true}, parent)
    {
        setObjectName(QStringLiteral("wndBugReporterInteractive"));
    }
};

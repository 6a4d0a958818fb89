// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reporting/ReporterWindow.h"

// An exception nobody handled, now: modal, fixed in size, closed only by the pane's buttons.
class wndBugReporter : public ReporterWindow
{
    Q_OBJECT

public:
    explicit wndBugReporter(QWidget *parent = nullptr)
        : ReporterWindow({fw::FrameType::MovableModal, QSize(454, 444), false, false}, parent)
    {
        setObjectName(QStringLiteral("wndBugReporter"));
    }
};

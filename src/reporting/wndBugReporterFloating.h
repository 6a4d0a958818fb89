// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reporting/ReporterWindow.h"

// The crash report of the last run, offered at start-up beside everything else.
class wndBugReporterFloating : public ReporterWindow
{
    Q_OBJECT

public:
    explicit wndBugReporterFloating(QWidget *parent = nullptr)
        : ReporterWindow({fw::FrameType::GlobalFloating, QSize(454, 444), true, true}, parent)
    {
        setObjectName(QStringLiteral("wndBugReporterFloating"));
    }
};

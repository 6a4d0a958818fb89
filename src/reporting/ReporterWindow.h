// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/windows/WindowTVX.h"

class ccBugReporter;

// What the three reporter windows share: they hold nothing but the
// problem-report pane, which fills them and follows their size, and they
// differ only in their frame, limits and boxes. A window starts without a
// title; the pane's ConfigureControls gives it the style's.
class ReporterWindow : public WindowTVX
{
    Q_OBJECT

public:
    ccBugReporter *myBugReporter() const { return m_pane; }

protected:
    struct Settings
    {
        fw::FrameType frame = fw::FrameType::Document;
        QSize minimum;
        bool resizable = true;
        bool boxes = true; // close, minimize and zoom
    };
    explicit ReporterWindow(const Settings &settings, QWidget *parent = nullptr);

    void onClose() override;

private:
    ccBugReporter *m_pane = nullptr;
};

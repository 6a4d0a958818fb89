// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/windows/WindowTVX.h"

class ccDebugSettings;

// The preferences window. For now it holds only the advanced settings, on
// its one page, whatever the debugging mode, so that they can be reached.
class wndPreferences : public WindowTVX
{
    Q_OBJECT

public:
    explicit wndPreferences(QWidget *parent = nullptr);

    // Fills the window's panes from the preferences; the opener calls it
    // once, before it shows the window.
    void LoadSettings();

    // The advanced settings pane.
    ccDebugSettings *ccDebugSettings1() const { return m_debugSettings; }

private:
    ccDebugSettings *m_debugSettings = nullptr;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/windows/WindowTVX.h"

class HTMLViewerTVX;

// The floating window of the version history; at most one is open.
class wndVersionHistory : public WindowTVX
{
    Q_OBJECT

public:
    explicit wndVersionHistory(QWidget *parent = nullptr);

    // Fills the window at every size.
    HTMLViewerTVX *htmlMessage() const { return m_viewer; }

private:
    HTMLViewerTVX *m_viewer = nullptr;
};

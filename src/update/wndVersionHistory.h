// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/windows/WindowTVX.h"

class HTMLViewerTVX;

// The single window that shows the version history.
class wndVersionHistory : public WindowTVX
{
    Q_OBJECT

public:
    explicit wndVersionHistory(QWidget *parent = nullptr);

    void showFile(const FolderItem &file);
    HTMLViewerTVX *viewer() const { return m_viewer; }

private:
    HTMLViewerTVX *m_viewer = nullptr;
};

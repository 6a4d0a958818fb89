// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/windows/WindowTVX.h"

// The message document window. Created hidden; ConfigureControls gives it
// its document (or none for a new one) and places it at its remembered
// frame, and it shows itself once it has been placed.
//
// For now the window is an empty document window with the shared menu bar:
// it shows which file it stands for in its title and nothing more. It reads
// and writes no document and asks nothing when it closes.
class wndMessage : public WindowTVX
{
    Q_OBJECT

public:
    explicit wndMessage(QWidget *parent = nullptr);

    // The document has changes that are not saved.
    bool ContentsChanged = false;

    // Builds the window's toolbar; called right after construction.
    void SetupToolbar();
    // With a file the window stands for it (title and window file); then the
    // window is placed from the window value "WindowMessage" and shows
    // itself when placed.
    void ConfigureControls(const FolderItem &file);

    // True from ConfigureControls until the window has shown itself: the
    // window is on its way to the screen.
    bool isBeingPlaced() const { return m_beingPlaced; }

protected:
    void onPositioningComplete() override;
    void onClose() override;

private:
    bool m_beingPlaced = false;
};

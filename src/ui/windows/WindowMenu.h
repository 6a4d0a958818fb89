// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/gui/MenuDispatcher.h"

class QMenu;

// The Window-menu entry of one window. Its Tag holds the window's handle,
// the only link between the two: choosing the entry shows the first window
// of the window list with that handle, and an entry whose window is gone
// does nothing.
class MenuItem_Window : public fw::MenuItem
{
    Q_OBJECT

public:
    explicit MenuItem_Window(QObject *parent = nullptr);

    bool Event_Action() override;
    // The entry is enabled only by CoreBasicUI::WindowMenuEnable.
    void Event_EnableMenu() override {}
};

namespace CoreBasicUI {

// The Window menu of the menu bar ("WindowMenu"), nullptr when the menu bar
// has none.
QMenu *WindowMenu();
// Puts the Window menu with its fixed items into the shared menu model when
// it is not there: Minimize (Ctrl+M), Zoom, a separator, Bring All to
// Front, a closing separator.
QMenu *buildWindowMenu();

// Rebuilds the window entries behind the fixed items: one per listed
// window (a visible document window of the window base that wants to be
// listed), frontmost first, each disabled until the next enabling pass.
void WindowMenuCreate();
// The enabling pass of the entries: each entry whose window is still listed
// is enabled, titled anew and checked when its window is the front one;
// Bring All to Front is enabled.
void WindowMenuEnable();

} // namespace CoreBasicUI

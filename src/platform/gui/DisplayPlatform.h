// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

// What the display system lets a program do with its windows.
namespace fw::DisplayPlatform {

// Whether a top-level window can be put at a position of the program's
// choosing. Wayland leaves placement to the compositor; X11 and the
// off-screen platform of the tests allow it.
bool canPositionWindows();
// Tests answer for the platform; nullopt asks it again.
void setCanPositionWindowsOverride(std::optional<bool> answer);

// Before the application object exists: when the session offers both X11
// (XWayland) and Wayland and nobody chose a platform, take X11, where the
// program can reopen its windows where the user left them.
void preferPositionablePlatform();

} // namespace fw::DisplayPlatform

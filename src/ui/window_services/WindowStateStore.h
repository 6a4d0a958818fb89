// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/windows/WindowPlacement.h"

#include <QString>

class WindowTVX;

// The saved state of the main windows: one preference dictionary per window
// key ("WindowMessage", "WindowDeliver", ...) with the frame as decimal
// texts, the toolbar's size mode, display mode and visibility, and the last
// page or row.
namespace CoreBasicUI {

// Writes the window's state under key as a whole, replacing what the key
// held. A minimised or full-screen window keeps the frame saved before. A
// nil window writes nothing.
void SetPrefsValue(WindowTVX *window, const QString &key, qint32 lastPanel);

// The saved state of key, with defaults for whatever is missing: empty
// frame texts, size mode 1, display mode 1, visible, page 0.
WindowPrefs GetPrefsWindowValue(const QString &key);

} // namespace CoreBasicUI

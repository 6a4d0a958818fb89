// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/text/html/engine/HTMLEngineView.h"

// Loads the web engine's library when the first HTML viewer asks for it,
// once per process. The web engine renders through OpenGL contexts shared
// with the windows' one; Qt makes that shared context when the application
// object starts if asked to (or if the web engine is linked in), which
// costs every start a GL context and the software renderer. Made here, just
// before the engine loads, it serves every viewer alike, since no window of
// this program has made a GL context of its own before.
namespace HTMLEngineLoader {

// The library's entry point; nullptr when it could not be loaded (the
// reason went to the debug log).
HTMLEngineCreate engine();

} // namespace HTMLEngineLoader

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace fw {

// The desktop's warning sound, for a request the program cannot carry out.
void beep();

// Tests hear the beeps instead. Returns the previous hook; an empty hook
// restores the desktop's sound.
using BeepHook = std::function<void()>;
BeepHook setBeepHook(BeepHook hook);

} // namespace fw

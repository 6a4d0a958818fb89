// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <functional>

// The part of the start-up sequence that the core relies on. The
// application shell runs the whole sequence; LoadEssentials is its first
// step.
namespace Startup {

// The debugging switch, false until the essentials step has read the
// "ShowDebugMenu" preference. Written once at start-up, read anywhere.
inline std::atomic<bool> CachedDebugMode{false};

// Creates the shared random generator (once), caches the debugging switch
// and, with it on, echoes the debug log to stderr.
void LoadEssentials();

// Reads the "ShowDebugMenu" preference for LoadEssentials.
using DebugSwitchReader = std::function<bool()>;
// Returns the previous reader; an empty reader restores
// readShowDebugMenuPreference.
DebugSwitchReader setDebugSwitchReader(DebugSwitchReader reader);
// The standard reader, through the preference store.
bool readShowDebugMenuPreference();

} // namespace Startup

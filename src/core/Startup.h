// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/system/DebugLog.h"

#include <atomic>
#include <functional>

// The start-up state every layer may read. The application shell runs the
// start-up sequence (app/Startup.h) and writes these values.
namespace Startup {

// The debugging switch, false until start-up has read the "ShowDebugMenu"
// preference. Written once at start-up, read anywhere; the switch itself is
// the debug log's, so the platform layers see it too.
inline std::atomic<bool> &CachedDebugMode = DebugLog::debugMode;
// True once the start-up sequence has finished; document requests wait in
// a queue until then, and the background checks do nothing before it.
inline std::atomic<bool> ApplicationStartupHandled{false};
// True when an updater framework was loaded. None exists on this platform.
inline std::atomic<bool> SparkleLoaded{false};

// Caches the debugging switch from the loaded preferences and, with it on,
// echoes the debug log to stderr.
void CacheDebugMode();

// Reads the "ShowDebugMenu" preference for CacheDebugMode.
using DebugSwitchReader = std::function<bool()>;
// Returns the previous reader; an empty reader restores
// readShowDebugMenuPreference.
DebugSwitchReader setDebugSwitchReader(DebugSwitchReader reader);
// The standard reader, through the preference store.
bool readShowDebugMenuPreference();

} // namespace Startup

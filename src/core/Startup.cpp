// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Startup.h"

#include "core/CorePreferences.h"
#include "platform/system/DebugLog.h"
#include "platform/system/SwappableHook.h"

namespace {
// An empty reader here makes CacheDebugMode fall back to readShowDebugMenuPreference.
SwappableHook<Startup::DebugSwitchReader> debugSwitchReader;
} // namespace

namespace Startup {

bool readShowDebugMenuPreference()
{
    return CorePreferences::GetPrefsBoolValue(QStringLiteral("ShowDebugMenu"), QString());
}

DebugSwitchReader setDebugSwitchReader(DebugSwitchReader reader)
{
    return debugSwitchReader.exchange(std::move(reader));
}

void CacheDebugMode()
{
    const DebugSwitchReader reader = debugSwitchReader.get();
    // A reader that was set wins over the preference store; this lets the switch be decided
    // without loaded preferences.
    const bool debugging = reader ? reader() : readShowDebugMenuPreference();
    // CachedDebugMode is DebugLog::debugMode itself, so this one store also switches debugging in
    // the platform layers.
    CachedDebugMode.store(debugging);
    DebugLog::setEchoToStderr(debugging);
}

} // namespace Startup

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Startup.h"

#include "core/GlobalMethods.h"
#include "platform/system/DebugLog.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex readerMutex;
Startup::DebugSwitchReader debugSwitchReader;
} // namespace

namespace Startup {

bool readShowDebugMenuPreference()
{
    // The preference store reads "ShowDebugMenu" here once it exists; until
    // then the switch stays off.
    return false;
}

DebugSwitchReader setDebugSwitchReader(DebugSwitchReader reader)
{
    QMutexLocker lock(&readerMutex);
    DebugSwitchReader previous = std::move(debugSwitchReader);
    debugSwitchReader = std::move(reader);
    return previous;
}

void LoadEssentials()
{
    GlobalMethods::createMasterRandom();
    DebugSwitchReader reader;
    {
        QMutexLocker lock(&readerMutex);
        reader = debugSwitchReader;
    }
    const bool debugging = reader ? reader() : readShowDebugMenuPreference();
    CachedDebugMode.store(debugging);
    DebugLog::setEchoToStderr(debugging);
}

} // namespace Startup

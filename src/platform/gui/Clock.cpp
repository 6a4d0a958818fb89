// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/Clock.h"

#include "platform/system/SwappableHook.h"

#include <chrono>
#include <cmath>

namespace {

SwappableHook<Clock::Source> &source()
{
    static SwappableHook<Clock::Source> hook;
    return hook;
}

double systemMicroseconds()
{
    // The steady clock counts from boot, so a reading is never 0, which the
    // animation kit takes for "not started".
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return double(std::chrono::duration_cast<std::chrono::microseconds>(since).count()) + 1.0;
}

} // namespace

namespace Clock {

double Microseconds()
{
    const Source installed = source().get();
    return installed ? installed() : systemMicroseconds();
}

qint64 Ticks()
{
    return qint64(std::floor(Microseconds() * 60.0 / 1e6));
}

Source setSource(Source next)
{
    return source().exchange(std::move(next));
}

} // namespace Clock

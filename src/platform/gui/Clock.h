// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <functional>

// The program's clocks: a monotonic microsecond reading for frame timing and
// the 1/60-second ticks that double-click and type-ahead intervals are
// counted in. Only differences of readings mean anything.
namespace Clock {

// Microseconds on a monotonic clock; never 0.
double Microseconds();
// Ticks of 1/60 second on the same clock.
qint64 Ticks();

// Tests drive time by hand: the source answers microseconds. Returns the
// previous source; an empty source restores the system clock.
using Source = std::function<double()>;
Source setSource(Source source);

} // namespace Clock

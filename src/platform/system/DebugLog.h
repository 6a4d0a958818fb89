// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <atomic>
#include <functional>

// The system debug log. Lines go to syslog (the journal picks them up) and,
// while the debugging switch is on, to stderr as well. Whether a line is
// written only when debugging is the caller's decision: failure lines are
// always written, progress lines only while debugMode is on.
namespace DebugLog {

// The debugging switch, off until start-up has read the "ShowDebugMenu"
// preference (Startup::CachedDebugMode is this switch). It lives with the log
// so that the platform layers read it without the preference store.
inline std::atomic<bool> debugMode{false};

void write(const QString &line);

// Echo every line to stderr too; the start-up sequence turns this on with the
// debugging switch.
void setEchoToStderr(bool echo);
bool echoesToStderr();

// Tests replace the destination to see exactly which lines were written.
// Returns the previous sink; an empty sink restores syslog.
using Sink = std::function<void(const QString &line)>;
Sink setSink(Sink sink);

} // namespace DebugLog

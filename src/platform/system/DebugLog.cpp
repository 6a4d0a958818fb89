// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/DebugLog.h"

#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <cstdio>
#include <syslog.h>

namespace {

// Guards only currentSink; the echo switch is atomic on its own.
QMutex sinkMutex;
DebugLog::Sink currentSink;
std::atomic<bool> echo{false};

void writeToSyslog(const QString &line)
{
    // Opens the syslog connection on first use, once per process, with the pid in every message.
    static const bool opened = [] {
        openlog("quillmarsh", LOG_PID, LOG_USER);
        return true;
    }();
    Q_UNUSED(opened);
    const QByteArray bytes = line.toUtf8();
    syslog(LOG_NOTICE, "%s", bytes.constData());
}

} // namespace

namespace DebugLog {

void write(const QString &line)
{
    {
        QMutexLocker lock(&sinkMutex);
        // With a sink set, the line goes only to the sink: syslog and the stderr echo are both
        // skipped.
        if (currentSink) {
            currentSink(line);
            return;
        }
    }
    // Outside the lock, so syslog and stderr writes from several threads do not wait on one
    // another here.
    writeToSyslog(line);
    if (echo.load()) {
        const QByteArray bytes = line.toUtf8();
        std::fprintf(stderr, "%s\n", bytes.constData());
    }
}

void setEchoToStderr(bool on) { echo.store(on); }

bool echoesToStderr() { return echo.load(); }

Sink setSink(Sink sink)
{
    QMutexLocker lock(&sinkMutex);
    Sink previous = std::move(currentSink);
    currentSink = std::move(sink);
    return previous;
}

} // namespace DebugLog

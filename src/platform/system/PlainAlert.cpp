// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/PlainAlert.h"

#include "platform/system/DebugLog.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <cstdio>
#include <utility>

namespace {
QMutex handlerMutex;
PlainAlert::Handler currentHandler;
// Per thread, so setting a sink needs no lock and one worker's sink never catches another thread's
// alerts.
thread_local PlainAlert::Handler threadSink;
} // namespace

namespace PlainAlert {

void show(const QString &text)
{
    // The sink is tested before the main-thread check, so a worker with a sink hands its text over
    // instead of having it logged.
    if (threadSink) {
        threadSink(text);
        return;
    }
    const QCoreApplication *application = QCoreApplication::instance();
    // Without an application object there is no main thread to test, so any thread may go on to
    // the handler or stderr.
    if (application && QThread::currentThread() != application->thread()) {
        DebugLog::write(QLatin1String("An alert raised off the main thread was not shown: ") + text);
        return;
    }
    Handler handler;
    {
        QMutexLocker lock(&handlerMutex);
        // The handler is copied under the lock and called outside it, so a handler that calls
        // setHandler does not wait on the mutex it holds.
        handler = currentHandler;
    }
    if (handler) {
        handler(text);
        return;
    }
    const QByteArray bytes = text.toUtf8();
    std::fprintf(stderr, "%s\n", bytes.constData());
}

void showEach(const QStringList &texts)
{
    for (const QString &text : texts)
        show(text);
}

Handler setThreadSink(Handler sink)
{
    // Moving the old sink out hands it back to the caller, who can restore it afterwards.
    return std::exchange(threadSink, std::move(sink));
}

Handler setHandler(Handler handler)
{
    QMutexLocker lock(&handlerMutex);
    Handler previous = std::move(currentHandler);
    currentHandler = std::move(handler);
    return previous;
}

} // namespace PlainAlert

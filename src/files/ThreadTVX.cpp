// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/ThreadTVX.h"

#include "platform/system/DebugLog.h"
#include "platform/system/PlainAlert.h"

#include <QMutexLocker>
#include <QPointer>
#include <QScopeGuard>

#include <chrono>

namespace {

// Thrown at a yield point of a killed worker to unwind the body. Deliberately
// not a std::exception, so a body's catch of ordinary errors lets it through.
struct KilledSignal
{
};

QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("an exception of unknown kind");
    }
}

} // namespace

ThreadTVX::ThreadTVX(QObject *parent)
    : QThread(parent)
{
    Fresh = true;
}

ThreadTVX::~ThreadTVX()
{
    KillAndWait();
}

void ThreadTVX::Run() {}

void ThreadTVX::run()
{
    // A second start of the same object must not run the body again under an
    // owner that already took the thread's results.
    if (!Fresh.exchange(false))
        return;
    // What the body would show goes to the owner instead: a worker never
    // waits on a dialog.
    PlainAlert::setThreadSink([this](const QString &text) {
        QMutexLocker lock(&m_mutex);
        m_alerts.append(text);
    });
    const auto sinkGone = qScopeGuard([] { PlainAlert::setThreadSink({}); });
    try {
        yieldPoint();
        Run();
        Finished = true;
    } catch (const KilledSignal &) {
        // Killed: the body ends where it was, and Finished stays false.
    } catch (...) {
        // An exception must not leave run(): that would end the program. The
        // owner finds it through takeException() once the thread has ended.
        const std::exception_ptr error = std::current_exception();
        DebugLog::write(QStringLiteral("Worker thread %1 ended by an exception: %2")
                            .arg(QString::fromLatin1(metaObject()->className()), describe(error)));
        QMutexLocker lock(&m_mutex);
        m_exception = error;
    }
    QMutexLocker lock(&m_mutex);
    m_ended = true;
    // Under the mutex, after the state has changed, as Suspended() is.
    Q_EMIT Ended();
}

void ThreadTVX::setWake(QObject *context, std::function<void()> wake)
{
    // Queued: the signals come on the worker's thread, the tick must run on
    // the owner's. A wake-up still on its way when the owner destroys the
    // worker would tick whatever the owner holds by then: it is dropped.
    const auto wakeWhileHeld = [worker = QPointer<ThreadTVX>(this), wake = std::move(wake)] {
        if (worker)
            wake();
    };
    connect(this, &ThreadTVX::Suspended, context, wakeWhileHeld, Qt::QueuedConnection);
    connect(this, &ThreadTVX::Ended, context, wakeWhileHeld, Qt::QueuedConnection);
}

int ThreadTVX::State() const
{
    QMutexLocker lock(&m_mutex);
    if (m_suspended)
        return StateSuspended;
    return isLiveLocked() ? StateRunning : StateNotRunning;
}

bool ThreadTVX::isLiveLocked() const
{
    // QThread counts as running from the moment start() returns, so an owner
    // that polls right after starting never mistakes the worker for ended.
    return !m_ended && isRunning();
}

void ThreadTVX::Resume()
{
    QMutexLocker lock(&m_mutex);
    if (!m_suspended)
        return;
    m_suspended = false;
    m_resumed.wakeAll();
}

bool ThreadTVX::killLocked()
{
    if (!isLiveLocked())
        return false;
    m_killed = true;
    m_suspended = false;
    m_resumed.wakeAll();
    return true;
}

void ThreadTVX::Kill()
{
    QMutexLocker lock(&m_mutex);
    if (!killLocked())
        return;
    lock.unlock();
    // After the flag: a wait that the signal ends finds it raised.
    Q_EMIT Killed();
}

void ThreadTVX::KillTVX()
{
    // Kill() already acts by state: it resumes a suspended worker and marks it
    // killed under one lock, and leaves a worker that is not live alone.
    Kill();
}

void ThreadTVX::KillAndWait()
{
    Kill();
    wait();
}

bool ThreadTVX::hasNextRequest()
{
    QMutexLocker lock(&m_mutex);
    // SuspendReasonFinished is the owner's, and the worker clears it before
    // suspending: read under the mutex while suspended, it is the worker's.
    return (m_suspended && !SuspendReasonFinished) || !isLiveLocked();
}

ThreadTVX::TickResult ThreadTVX::serveTick(const std::function<void(int reason)> &serve)
{
    switch (State()) {
    case StateNotRunning:
        return TickResult::Ended;
    case StateSuspended:
        if (SuspendReasonFinished)
            return TickResult::None;
        if (serve)
            serve(SuspendReason);
        // Marked before resuming, so no later tick serves this suspension again.
        SuspendReasonFinished = true;
        Resume();
        return TickResult::Served;
    default:
        return TickResult::None;
    }
}

void ThreadTVX::HandleSuspendedSpotlight(const FolderItem &scope)
{
    Q_UNUSED(scope);
    if (State() != StateSuspended || SuspendReasonFinished)
        return;
    SpotlightBegan = true;
    SuspendReasonFinished = true;
    Resume();
}

bool ThreadTVX::currentWorkerKilled()
{
    const auto *worker = qobject_cast<const ThreadTVX *>(QThread::currentThread());
    return worker && worker->m_killed;
}

QStringList ThreadTVX::takeAlerts()
{
    QMutexLocker lock(&m_mutex);
    return std::exchange(m_alerts, {});
}

void ThreadTVX::handAlertsTo(const ShowAlerts &show)
{
    if (const QStringList alerts = takeAlerts(); !alerts.isEmpty() && show)
        show(alerts);
}

std::exception_ptr ThreadTVX::takeException()
{
    QMutexLocker lock(&m_mutex);
    return std::exchange(m_exception, nullptr);
}

void ThreadTVX::Deleter::operator()(ThreadTVX *thread) const
{
    if (!thread)
        return;
    thread->KillAndWait();
    delete thread;
}

void ThreadTVX::RequestGUIUpdate(bool force)
{
    yieldPoint();
    const double now = microsecondClock();
    if (!force && now <= GUILastUpdateMicroseconds + GUIUpdateIntervalMicroseconds)
        return;
    GUILastUpdateMicroseconds = now;
    SuspendForReason(ReasonGUIUpdate);
}

void ThreadTVX::SuspendForReason(qint32 reason)
{
    Q_ASSERT_X(QThread::currentThread() == this, "ThreadTVX::SuspendForReason",
               "only the worker suspends itself");
    yieldPoint();
    SuspendReason = reason;
    SuspendReasonFinished = false;
    Suspend();
}

void ThreadTVX::Suspend()
{
    {
        QMutexLocker lock(&m_mutex);
        if (!m_killed) {
            m_suspended = true;
            // Under the mutex, after the state has changed, so an owner that
            // serves on the signal finds the worker suspended. Receivers are
            // queued: none runs here.
            Q_EMIT Suspended();
            while (m_suspended)
                m_resumed.wait(&m_mutex);
        }
    }
    yieldPoint();
}

void ThreadTVX::yieldPoint() const
{
    if (m_killed)
        throw KilledSignal{};
}

double ThreadTVX::microsecondClock() const
{
    using namespace std::chrono;
    return double(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

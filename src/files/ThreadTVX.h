// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filesystem/FolderItem.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

// The base of every worker thread (delivery, list filters, imports, system
// report). A worker never touches a widget and never opens a dialog: it
// publishes status in the public fields below and, when the window must act,
// suspends itself with a reason code. Each suspension and the end of the body
// wake the owner (setWake): a tick on the main thread then sees the worker
// suspended, serves the reason (copies progress into its controls, or performs
// a request and stores the answer in the worker's fields) and resumes it. A
// failure the user is to see is handed over as data (a field of the subclass,
// the exception through takeException(), an alert raised on the worker's
// thread through takeAlerts()) and shown by the owner.
//
// Sharing rule, for this class and every subclass:
//   - The worker writes its status and hand-over fields while it runs.
//   - The owner reads or writes them only while State() answers
//     StateSuspended, or once it answers StateNotRunning for a thread that was
//     started. The worker cannot run on in either case: only the owner resumes
//     it, and an ended worker stays ended.
//   - AskedToStop, Fresh and Finished are atomic and may be touched any time.
// Why this is race-free: the worker enters the suspended (or ended) state under
// m_mutex after its last write, and State() reads the state under the same
// mutex, so the worker's writes happen before the owner's reads. Resume()
// changes the state under the mutex and the worker leaves its wait holding it,
// so the owner's answers happen before the worker reads them. No further
// locking is needed on either side as long as the rule is kept.
//
// Threads are ended cooperatively, never terminated: Kill() raises a flag that
// the worker notices at its next suspension or yieldPoint(), where it unwinds
// out of the body. Long loops in a body must call RequestGUIUpdate() or
// yieldPoint() once per unit of work. A body must not swallow the unwinding
// with catch (...); should it do so anyway, the next yield point throws again.
//
// Start a worker with start(), once; a worker object runs its body at most once.
class ThreadTVX : public QThread
{
    Q_OBJECT

public:
    // The values State() answers.
    enum : int {
        StateRunning = 0,
        StateSuspended = 2,
        StateNotRunning = 4, // never started, or ended
    };

    // The reason of an interface update; every other reason is a subclass's
    // request.
    static constexpr int ReasonGUIUpdate = -1;
    // Unforced interface updates come at most this often.
    static constexpr double GUIUpdateIntervalMicroseconds = 250000.0;

    explicit ThreadTVX(QObject *parent = nullptr);
    // Kills a live worker and waits for it, so a QThread is never destroyed
    // running. By then a subclass's own members are already gone: owners hold
    // workers in a WorkerPtr, which ends the thread before any part of the
    // object is destroyed.
    ~ThreadTVX() override;

    ThreadTVX(const ThreadTVX &) = delete;
    ThreadTVX &operator=(const ThreadTVX &) = delete;

    // --- Owner side: call these from the owner's (main) thread only. ---

    int State() const;

    // Lets a suspended worker go on; does nothing otherwise.
    void Resume();

    // Ends a running or suspended worker cooperatively; does nothing to a
    // worker that was never started or has ended. A suspended worker is
    // resumed and killed in one step, so it never runs past its suspension.
    void Kill();
    // Ends a worker from outside by its state: a running one is killed, a
    // suspended one is resumed and killed, any other is left alone.
    void KillTVX();
    // Kill(), then wait until the thread has ended. Never call it from the
    // worker itself.
    void KillAndWait();

    // Runs wake on context's thread, queued, each time the worker has
    // suspended itself and once it has ended, so the owner serves it at once
    // instead of polling for it: by the time wake runs, State() answers
    // StateSuspended (unless a tick already served that suspension) or
    // StateNotRunning. Every suspension and the end wake the owner at least
    // once; a wake that finds nothing to do is harmless. Set it before
    // start(). Nothing more is run once context is gone, nor once the worker
    // is destroyed (on context's thread): a stopped or replaced worker never
    // wakes the owner of its successor.
    void setWake(QObject *context, std::function<void()> wake);

    // Whether the worker asks anew (suspended with its reason not yet
    // served) or has ended. An owner that has just served a request may
    // serve the next one at once this way rather than wait for its wake-up
    // to come through the event loop; the wake-up still comes. Never waits.
    bool hasNextRequest();

    enum class TickResult {
        None, // nothing to do this tick
        Served, // a suspension was served and the worker resumed
        Ended, // the worker has ended (or was never started)
    };
    // One tick of the owner, run on a wake-up. When the worker is suspended and
    // its reason not yet served, calls serve(SuspendReason) (which copies the
    // published status or performs the request and stores the answer), then
    // sets SuspendReasonFinished and only then resumes the worker. A
    // suspension already served is left alone. On Ended the owner takes the
    // results from the fields and drops the worker. A reason
    // the owner does not know is still resumed: serve simply does nothing.
    TickResult serveTick(const std::function<void(int reason)> &serve);

    // Serves a desktop-search request of a suspended worker. There is no
    // desktop search service to run SpotlightQuery against, so the search ends
    // at once with no results, as a query that cannot be created does:
    // SpotlightBegan becomes true, SpotlightResults stays as it is, and the
    // worker is resumed. An owner calls this instead of serveTick() while the
    // worker is suspended for its search reason; scope (a folder, or nil for
    // everywhere) is accepted for that interface.
    void HandleSuspendedSpotlight(const FolderItem &scope);

    // True on a worker thread whose owner has killed it. Code that waits on
    // something outside (a tool, a process) reads it once it has connected
    // Killed(), which ends the wait from then on.
    static bool currentWorkerKilled();

    // The exception that ended the body, if any, handed over once. Read it
    // when State() answers StateNotRunning.
    std::exception_ptr takeException();
    // What the body raised as alerts (PlainAlert, on the worker's thread),
    // in order, handed over once for the owner to show on its own thread.
    QStringList takeAlerts();
    // Where a run of a library without widgets hands those alerts, at the
    // moment they are due: its window shows them (PlainAlert::showEach), so
    // no such library raises a box itself.
    using ShowAlerts = std::function<void(const QStringList &texts)>;
    // Takes the alerts and hands them to show, when there are any.
    void handAlertsTo(const ShowAlerts &show);

    // Ends the thread, then destroys the worker; see WorkerPtr.
    struct Deleter
    {
        void operator()(ThreadTVX *thread) const;
    };

    // --- Published fields; see the sharing rule above. ---

    // Set by the owner (Stop or Cancel); the body polls it and ends early.
    std::atomic<bool> AskedToStop{false};
    QString LastMajorStatus;
    qint32 ProgressMaximum = 0;
    qint32 ProgressValue = 0;
    QString LastMinorStatus;
    // Why the worker last suspended: ReasonGUIUpdate or a subclass request.
    qint32 SuspendReason = 0;
    // False from the worker's suspension until the owner has served it.
    bool SuspendReasonFinished = false;
    // True once the body has returned normally.
    std::atomic<bool> Finished{false};
    // True from construction until the body starts.
    std::atomic<bool> Fresh{true};
    bool SpotlightBegan = false;
    QStringList SpotlightResults;
    QString SpotlightQuery;

Q_SIGNALS:
    // Emitted on the worker thread once the worker is suspended, and once the
    // body is over and State() answers StateNotRunning. Owners connect to
    // them queued, through setWake().
    void Suspended();
    void Ended();
    // Emitted on the owner's thread once Kill() has raised the kill flag of a
    // live worker. Code on the worker that waits on something outside (a
    // tool) connects it, queued, to its own wait, and reads
    // currentWorkerKilled() once connected: so it leaves the wait at once
    // without looking at the flag again.
    void Killed();

protected:
    // The body, run on the worker thread; a subclass implements it. The base
    // runs nothing when it is not implemented.
    virtual void Run();

    // --- Worker side: call these from the body only. ---

    // Call after publishing new status. Suspends for an interface update when
    // forced, or when more than GUIUpdateIntervalMicroseconds have passed since
    // the last one. Also a yield point.
    void RequestGUIUpdate(bool force);
    // Suspends the worker until the owner has served the reason and resumed
    // it. For a request, the answer is in the subclass's fields on return.
    void SuspendForReason(qint32 reason);
    // Unwinds out of the body when the worker has been killed.
    void yieldPoint() const;

    // The monotonic microsecond clock that throttles interface updates.
    // Counts from system start, so the first unforced update of a worker is
    // never held back. Tests supply their own readings.
    virtual double microsecondClock() const;

private:
    // Bookkeeping around the body; final so that no worker can skip it.
    void run() final;
    // Blocks the worker until resumed or killed.
    void Suspend();
    bool isLiveLocked() const;
    // Answers whether it killed a live worker.
    bool killLocked();

    mutable QMutex m_mutex;
    QWaitCondition m_resumed;
    bool m_suspended = false; // guarded by m_mutex
    bool m_ended = false; // guarded by m_mutex
    std::exception_ptr m_exception; // guarded by m_mutex
    QStringList m_alerts; // guarded by m_mutex
    std::atomic<bool> m_killed{false};
    // Touched by the worker only.
    double GUILastUpdateMicroseconds = 0;
};

// How an owner holds its worker: dropping or resetting the pointer kills a live
// worker and waits for it before the worker's object is destroyed.
template<typename T>
using WorkerPtr = std::unique_ptr<T, ThreadTVX::Deleter>;

template<typename T, typename... Args>
WorkerPtr<T> makeWorker(Args &&...args)
{
    return WorkerPtr<T>(new T(std::forward<Args>(args)...));
}

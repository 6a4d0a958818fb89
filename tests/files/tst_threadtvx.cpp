// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/ThreadTVX.h"

#include "platform/system/FWErrors.h"
#include "support/LogRecorder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <functional>

namespace {

// Timeout in milliseconds for every QTRY macro and wait call below, so a worker that never ends
// fails its test instead of hanging it.
constexpr int WaitMs = 20000;

// A worker whose body is given by the test, with one request/answer pair of
// hand-over fields and a clock the body can set.
class ScriptedWorker : public ThreadTVX
{
public:
    using Body = std::function<void(ScriptedWorker &)>;
    // The body runs on the worker's thread through Run, so anything it captures by reference must
    // outlive the run; each test's locals do, because the test waits for the end before returning.
    explicit ScriptedWorker(Body body)
        : m_body(std::move(body))
    {
    }

    using ThreadTVX::RequestGUIUpdate;
    using ThreadTVX::SuspendForReason;
    using ThreadTVX::yieldPoint;

    // Question and Answer are hand-over fields: the body writes Question before SuspendForReason,
    // and the owner's request callback writes Answer while the worker is held, so the two threads
    // never touch them at the same time.
    int Question = 0;
    int Answer = 0;
    // Below zero: the real clock.
    std::atomic<double> FakeNow{-1};

protected:
    // Run only hands the worker to the test's body; what follows a return or a throw is left to
    // ThreadTVX, as bodyOutcome checks.
    void Run() override { m_body(*this); }
    // Returns FakeNow in microseconds, which lets interfaceUpdatesAreThrottled place each update
    // at an exact instant.
    double microsecondClock() const override
    {
        // The atomic is read once, so the sign test and the returned value come from the same
        // reading; a negative value such as the initial -1 falls back to the base clock.
        const double now = FakeNow;
        return now < 0 ? ThreadTVX::microsecondClock() : now;
    }

private:
    // Called once per run, from Run.
    Body m_body;
};

// A worker with no members of its own, safe to delete directly.
class BareWorker : public ThreadTVX
{
protected:
    // No owner serves this suspension, so the worker stays held with reason 3 until it is deleted,
    // which droppingALiveWorkerEndsIt relies on.
    void Run() override { SuspendForReason(3); }
};

// A snapshot taken inside the serve callback while the worker is held, so its values belong to
// that one suspension and not to anything the worker did later.
struct ServedSuspension
{
    int reason = 0;
    int progressValue = 0;
    QString status;
};

// The owner's side as a window would run it, on the main thread: a tick
// that serves each suspension and notices the end, run either by a timer
// that polls or only when the worker wakes the owner, which may then also
// await the worker's next request after serving one.
class Owner
{
public:
    // Polled ticks from a 1 ms timer; Woken ticks only when the worker's wake-up fires;
    // WokenThenFollowed also keeps ticking after a served suspension while the worker already has
    // its next request waiting.
    enum Serving { Polled, Woken, WokenThenFollowed };

    // When polling, the timer's timeout drives tick; otherwise the timer is never started and only
    // serves setWake as the object that wake-ups are tied to.
    Owner(ThreadTVX *worker, std::function<void(int reason)> request = {}, Serving serving = Polled)
        : m_worker(worker)
        , m_request(std::move(request))
        , m_serving(serving)
    {
        if (serving == Polled)
            QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        else
            m_worker->setWake(&m_timer, [this] { tick(); });
    }

    // The worker is started before the polling timer, so no tick can run on a worker that has not
    // started yet.
    void start()
    {
        m_worker->start();
        if (m_serving == Polled)
            m_timer.start(1);
    }

    // Set once serveTick reports Ended; tests wait on it with QTRY macros.
    bool ended = false;
    // One entry for each served suspension, in serving order.
    QList<ServedSuspension> served;
    // Every time serve was called, the worker was suspended and unserved.
    bool servedOnlyUnservedSuspensions = true;

private:
    // The loop body is empty because the condition does the work: each tickOnce serves at most one
    // suspension, and only in WokenThenFollowed mode, after a served one, does it tick again while
    // hasNextRequest reports another request. Several requests can then be served on one wake-up.
    void tick()
    {
        while (tickOnce() == ThreadTVX::TickResult::Served && m_serving == WokenThenFollowed
               && m_worker->hasNextRequest()) {
        }
    }

    // serveTick calls the lambda only for a suspension still to be served; one already marked
    // finished is passed over, as tickLeavesAServedSuspensionAlone shows.
    ThreadTVX::TickResult tickOnce()
    {
        const auto result = m_worker->serveTick([this](int reason) {
            // Once any serve finds the worker not suspended, or its suspension already marked
            // finished, the flag stays false for the rest of the test.
            if (m_worker->State() != ThreadTVX::StateSuspended || m_worker->SuspendReasonFinished)
                servedOnlyUnservedSuspensions = false;
            // Progress and status are read here, while the worker is held, so each entry shows the
            // values set just before that suspension.
            served.append({reason, m_worker->ProgressValue, m_worker->LastMajorStatus});
            // m_request may be empty; when set, it is the test's reply and runs before serveTick
            // resumes the worker.
            if (m_request)
                m_request(reason);
        });
        // The end stops the polling timer so no tick follows it; in the woken modes the timer
        // never ran, and stopping it does nothing.
        if (result == ThreadTVX::TickResult::Ended) {
            m_timer.stop();
            ended = true;
        }
        return result;
    }

    // Not owned: each test declares its worker before its Owner, so the Owner is destroyed first.
    ThreadTVX *m_worker;
    std::function<void(int)> m_request;
    Serving m_serving;
    QTimer m_timer;
};

// One RequestGUIUpdate call: now is the fake clock in microseconds for that call (negative means
// the real clock), and force is passed as the call's argument.
struct ClockStep
{
    double now;
    bool force;
};

} // namespace

// Lets a QTest data column hold a list of steps.
Q_DECLARE_METATYPE(QList<ClockStep>)

class TestThreadTVX : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An owner served only on the wake-ups sees every suspension and the end
    // exactly as a polling one does, and the worker sees the same answers.
    void ownerServesProgressAndRequests_data()
    {
        // The mode travels as an int because it is the column type; the test casts it back to
        // Owner::Serving.
        QTest::addColumn<int>("serving");
        QTest::newRow("polled by a timer") << int(Owner::Polled);
        QTest::newRow("woken by the worker") << int(Owner::Woken);
        QTest::newRow("woken, then following each next request") << int(Owner::WokenThenFollowed);
    }
    void ownerServesProgressAndRequests()
    {
        QFETCH(int, serving);
        int seenAnswer = 0;
        // Three forced updates with progress 0 to 2, then a request with reason 1 carrying 21,
        // then a final forced update; seenAnswer keeps what the owner wrote.
        auto worker = makeWorker<ScriptedWorker>([&seenAnswer](ScriptedWorker &w) {
            w.ProgressMaximum = 3;
            for (int i = 0; i < 3; ++i) {
                w.ProgressValue = i;
                w.LastMajorStatus = QStringLiteral("Step %1").arg(i);
                w.RequestGUIUpdate(true);
            }
            w.Question = 21;
            w.SuspendForReason(1);
            seenAnswer = w.Answer;
            w.ProgressValue = 3;
            w.LastMajorStatus = QStringLiteral("Done");
            w.RequestGUIUpdate(true);
        });
        // Before start the worker is not running and still Fresh.
        QCOMPARE(worker->State(), int(ThreadTVX::StateNotRunning));
        QVERIFY(worker->Fresh);

        // Only reason 1 gets an answer, twice the question: 21 gives the 42 checked below.
        Owner owner(
            worker.get(),
            [&worker](int reason) {
                if (reason == 1)
                    worker->Answer = worker->Question * 2;
            },
            Owner::Serving(serving));
        owner.start();
        // A worker that has just been started must not look ended to a tick.
        QVERIFY(worker->State() != ThreadTVX::StateNotRunning);
        QTRY_VERIFY_WITH_TIMEOUT(owner.ended, WaitMs);

        // Each forced update is served as -1, and the request as its own reason, giving five
        // entries in the body's order in every serving mode.
        const QList<int> reasons = {-1, -1, -1, 1, -1};
        QCOMPARE(owner.served.size(), reasons.size());
        for (int i = 0; i < reasons.size(); ++i)
            QCOMPARE(owner.served.at(i).reason, reasons.at(i));
        // Entry 1 holds progress 1 and entry 2 the status "Step 2", so each serve saw the fields
        // as the body left them at that call.
        QCOMPARE(owner.served.at(1).progressValue, 1);
        QCOMPARE(owner.served.at(2).status, QStringLiteral("Step 2"));
        QCOMPARE(owner.served.at(4).progressValue, 3);
        QCOMPARE(owner.served.at(4).status, QStringLiteral("Done"));
        QVERIFY(owner.servedOnlyUnservedSuspensions);
        // The answer written on the main thread during the suspension is visible to the body once
        // SuspendForReason returns.
        QCOMPARE(seenAnswer, 42);
        // A body that returns sets Finished, clears Fresh and leaves no exception to take.
        QVERIFY(worker->Finished);
        QVERIFY(!worker->Fresh);
        QVERIFY(!worker->takeException());
    }

    // An alert raised on the worker's thread (as a library would raise one)
    // opens nothing there and never holds the worker: the owner, woken at the
    // end, finds the texts in order among the worker's hand-over and shows
    // them on its own thread.
    void alertOfAWorkerReachesItsOwnerAsData()
    {
        // Each shown text is recorded together with the thread that showed it.
        QList<QPair<QString, QThread *>> shown;
        // The handler is swapped for the test, and the scope guard puts the old one back even when
        // a failing check returns early.
        const PlainAlert::Handler previous = PlainAlert::setHandler(
            [&shown](const QString &text) { shown.append({text, QThread::currentThread()}); });
        const auto restore = qScopeGuard([&previous] { PlainAlert::setHandler(previous); });

        // Two alerts are raised on the worker's thread around one forced update; the second comes
        // after the last update, so only the end's hand-over can carry it.
        auto worker = makeWorker<ScriptedWorker>([](ScriptedWorker &w) {
            PlainAlert::show(QStringLiteral("The disk is full."));
            w.ProgressValue = 1;
            w.RequestGUIUpdate(true);
            PlainAlert::show(QStringLiteral("The list is gone."));
            w.ProgressValue = 2;
        });
        // Woken mode only: the update and the end reach the owner through wake-ups, without
        // polling.
        Owner owner(worker.get(), {}, Owner::Woken);
        owner.start();
        QTRY_VERIFY_WITH_TIMEOUT(owner.ended, WaitMs);
        QVERIFY(worker->Finished);
        QCOMPARE(worker->ProgressValue, 2);
        // Nothing reached the handler on any thread while the worker ran.
        QVERIFY(shown.isEmpty());

        // takeAlerts gives the texts in the order raised and empties the store, as the second call
        // shows.
        const QStringList alerts = worker->takeAlerts();
        QCOMPARE(alerts, (QStringList{"The disk is full.", "The list is gone."}));
        QVERIFY(worker->takeAlerts().isEmpty());
        // showEach passes each text to the handler on the calling thread, here the main one.
        PlainAlert::showEach(alerts);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).first, alerts.at(0));
        QCOMPARE(shown.at(1).second, QThread::currentThread());
    }

    // A wake-up still queued when its owner destroys the worker runs
    // nothing: it would tick whatever the owner holds by then.
    void wakeUpOfADestroyedWorkerIsDropped_data()
    {
        QTest::addColumn<bool>("destroyed");
        QTest::newRow("worker kept") << false;
        QTest::newRow("worker destroyed") << true;
    }

    void wakeUpOfADestroyedWorkerIsDropped()
    {
        QFETCH(bool, destroyed);
        // A plain QObject stands in for the owner that wake-ups are tied to.
        QObject owner;
        int wakes = 0;
        auto worker = makeWorker<ScriptedWorker>([](ScriptedWorker &) {});
        // wakes counts how often the wake-up runs.
        worker->setWake(&owner, [&wakes] { ++wakes; });
        worker->start();
        // The thread has ended, but the end's wake-up is only posted to the main thread's event
        // queue.
        QVERIFY(worker->wait(WaitMs));
        // The end's wake-up is queued, not yet run.
        QCOMPARE(wakes, 0);
        // Resetting the WorkerPtr destroys the worker while its wake-up is still queued.
        if (destroyed)
            worker.reset();
        // Processing the queue runs the kept worker's wake-up once and the destroyed worker's not
        // at all.
        QCoreApplication::processEvents();
        QCOMPARE(wakes, destroyed ? 0 : 1);
    }

    void interfaceUpdatesAreThrottled_data()
    {
        QTest::addColumn<QList<ClockStep>>("steps");
        QTest::addColumn<QList<int>>("suspendedAt");

        // t is 10,000,000 microseconds, far past the stored reading of 0, so a row starting at t
        // always has its first unforced update served.
        const double t = 10'000'000.0;
        // With the real clock the first unforced update is served, so the clock reading is
        // expected to lie more than the interval past the stored 0.
        QTest::newRow("first unforced update, real clock") << QList<ClockStep>{{-1, false}} << QList<int>{0};
        // The stored reading starts at 0, so the first interval is counted from 0.
        QTest::newRow("first interval counts from zero")
            << QList<ClockStep>{{250'000, false}, {250'001, false}} << QList<int>{1};
        // Only a gap above 250,000 microseconds counts: t is served, t+250,000 is exactly the
        // interval and skipped, and t+250,001 is served, giving 0 and 2.
        QTest::newRow("boundary is exclusive")
            << QList<ClockStep>{{t, false}, {t + 250'000, false}, {t + 250'001, false}} << QList<int>{0, 2};
        // The forced call at t+200,000 is served and becomes the new reading, so t+250,001 is only
        // 50,001 later and skipped, while t+450,001 is 250,001 later and served: 0, 1 and 3.
        QTest::newRow("forced update resets the reading")
            << QList<ClockStep>{{t, false}, {t + 200'000, true}, {t + 250'001, false}, {t + 450'001, false}}
            << QList<int>{0, 1, 3};
        // Both forced calls at t are served; the unforced one at the same instant has a gap of 0
        // and is skipped.
        QTest::newRow("forced updates always suspend")
            << QList<ClockStep>{{t, true}, {t, true}, {t, false}} << QList<int>{0, 1};
        // Skipped calls do not move the reading: t+100,000 is skipped, t+250,001 is measured from
        // t and served, and t+400,000 is only 149,999 past that and skipped.
        QTest::newRow("a quiet spell is measured from the last update")
            << QList<ClockStep>{{t, false}, {t + 100'000, false}, {t + 250'001, false}, {t + 400'000, false}}
            << QList<int>{0, 2};
    }

    void interfaceUpdatesAreThrottled()
    {
        QFETCH(QList<ClockStep>, steps);
        QFETCH(QList<int>, suspendedAt);

        // Each step sets the fake clock, then sets progress to the step's index, so the served
        // progress values name the calls that suspended.
        auto worker = makeWorker<ScriptedWorker>([steps](ScriptedWorker &w) {
            for (int i = 0; i < steps.size(); ++i) {
                w.FakeNow = steps.at(i).now;
                w.ProgressValue = i;
                w.RequestGUIUpdate(steps.at(i).force);
            }
        });
        // A polled owner, so serving never waits on a wake-up.
        Owner owner(worker.get());
        owner.start();
        QTRY_VERIFY_WITH_TIMEOUT(owner.ended, WaitMs);

        QList<int> served;
        for (const ServedSuspension &s : owner.served) {
            // Every served suspension must be a GUI update; its progress value is the index of the
            // call.
            QCOMPARE(s.reason, ThreadTVX::ReasonGUIUpdate);
            served.append(s.progressValue);
        }
        QCOMPARE(served, suspendedAt);
        QVERIFY(worker->Finished);
    }

    void tickLeavesAServedSuspensionAlone()
    {
        // The body holds on reason 5 and ends as soon as it is resumed.
        auto worker = makeWorker<ScriptedWorker>([](ScriptedWorker &w) { w.SuspendForReason(5); });
        worker->start();
        QTRY_COMPARE_WITH_TIMEOUT(worker->State(), int(ThreadTVX::StateSuspended), WaitMs);
        QCOMPARE(worker->SuspendReason, 5);
        QVERIFY(!worker->SuspendReasonFinished);

        // Marking the suspension finished stands for an owner that has already served it: a tick
        // must not call back or resume, and returns None.
        worker->SuspendReasonFinished = true;
        bool served = false;
        QCOMPARE(worker->serveTick([&served](int) { served = true; }), ThreadTVX::TickResult::None);
        QVERIFY(!served);
        QCOMPARE(worker->State(), int(ThreadTVX::StateSuspended));
        QCOMPARE(worker->SuspendReason, 5);
        QVERIFY(worker->SuspendReasonFinished);

        // Resume lets the body return; once the thread has ended, a tick with an empty callback
        // reports Ended and no suspension.
        worker->Resume();
        QVERIFY(worker->wait(QDeadlineTimer(WaitMs)));
        QCOMPARE(worker->serveTick({}), ThreadTVX::TickResult::Ended);
        QVERIFY(worker->Finished);
    }

    void killEndsALiveWorker_data()
    {
        QTest::addColumn<bool>("suspended");
        QTest::addColumn<bool>("byKillTVX");
        QTest::newRow("suspended, KillTVX") << true << true;
        QTest::newRow("suspended, Kill") << true << false;
        QTest::newRow("running, KillTVX") << false << true;
        QTest::newRow("running, Kill") << false << false;
    }

    void killEndsALiveWorker()
    {
        QFETCH(bool, suspended);
        QFETCH(bool, byKillTVX);

        // Atomics, because the worker thread writes both flags and the main thread reads them.
        std::atomic<bool> inLoop{false};
        std::atomic<bool> passedKillPoint{false};
        // One row holds in SuspendForReason(7), the other spins through yieldPoint forever; the
        // body can only leave by being ended inside one of those calls, so passedKillPoint staying
        // false shows it never got past them.
        auto worker = makeWorker<ScriptedWorker>([&, suspended](ScriptedWorker &w) {
            if (suspended) {
                w.SuspendForReason(7);
            } else {
                for (;;) {
                    inLoop = true;
                    w.yieldPoint();
                }
            }
            passedKillPoint = true;
        });
        worker->start();
        if (suspended)
            QTRY_COMPARE_WITH_TIMEOUT(worker->State(), int(ThreadTVX::StateSuspended), WaitMs);
        else
            QTRY_VERIFY_WITH_TIMEOUT(inLoop.load(), WaitMs);

        // Both kill calls are expected to end the worker in the same way.
        if (byKillTVX)
            worker->KillTVX();
        else
            worker->Kill();
        // Right after the call, before the thread has ended, the worker no longer reports being
        // suspended.
        QVERIFY(worker->State() != ThreadTVX::StateSuspended);
        QVERIFY(worker->wait(QDeadlineTimer(WaitMs)));

        // A killed worker is not running, not Finished and not Fresh, and the kill leaves no
        // exception behind.
        QCOMPARE(worker->State(), int(ThreadTVX::StateNotRunning));
        QVERIFY(!passedKillPoint);
        QVERIFY(!worker->Finished);
        QVERIFY(!worker->Fresh);
        QVERIFY(!worker->takeException());
    }

    void killLeavesAWorkerThatIsNotLiveAlone()
    {
        auto worker = makeWorker<ScriptedWorker>([](ScriptedWorker &w) { w.RequestGUIUpdate(true); });
        // Killing a worker that was never started does nothing: it stays Fresh, and its single
        // forced update is still served later.
        worker->KillTVX();
        QVERIFY(worker->Fresh);

        Owner owner(worker.get());
        owner.start();
        QTRY_VERIFY_WITH_TIMEOUT(owner.ended, WaitMs);
        QCOMPARE(owner.served.size(), 1);
        QVERIFY(worker->Finished);

        // Killing after the end leaves the worker not running and Finished.
        QVERIFY(worker->wait(QDeadlineTimer(WaitMs)));
        worker->KillTVX();
        QCOMPARE(worker->State(), int(ThreadTVX::StateNotRunning));
        QVERIFY(worker->Finished);
    }

    void bodyOutcome_data()
    {
        QTest::addColumn<int>("body");
        QTest::addColumn<bool>("finished");
        QTest::newRow("no body") << 0 << true;
        QTest::newRow("returns") << 1 << true;
        QTest::newRow("throws after an update") << 2 << false;
    }

    void bodyOutcome()
    {
        QFETCH(int, body);
        QFETCH(bool, finished);

        // Captures the log lines written during the test.
        LogRecorder log;
        WorkerPtr<ThreadTVX> worker;
        if (body == 0) {
            // The base class with no Run override still ends Finished with nothing logged.
            worker = makeWorker<ThreadTVX>();
        } else {
            worker = makeWorker<ScriptedWorker>([body](ScriptedWorker &w) {
                w.RequestGUIUpdate(true);
                // The throw leaves the body after a served update, so it happens while the owner
                // is running.
                if (body == 2)
                    throw IOException(QStringLiteral("disk gone"), 5);
            });
        }
        Owner owner(worker.get());
        owner.start();
        QTRY_VERIFY_WITH_TIMEOUT(owner.ended, WaitMs);

        QCOMPARE(worker->State(), int(ThreadTVX::StateNotRunning));
        QCOMPARE(bool(worker->Finished), finished);
        QVERIFY(!worker->Fresh);
        // takeException hands the stored exception over once; the second call returns none.
        const std::exception_ptr error = worker->takeException();
        QCOMPARE(bool(error), !finished);
        if (error) {
            // Rethrowing shows the original type, message and number survive; an exception of
            // another type is not caught here.
            try {
                std::rethrow_exception(error);
            } catch (const IOException &e) {
                QCOMPARE(e.message(), QStringLiteral("disk gone"));
                QCOMPARE(e.errorNumber(), 5);
            }
            QVERIFY(!worker->takeException());
            // A throwing body writes exactly one log line naming the message, and a finishing body
            // writes none.
            QCOMPARE(log.logLines().size(), 1);
            QVERIFY(log.logLines().first().contains(QStringLiteral("disk gone")));
        } else {
            QVERIFY(log.logLines().isEmpty());
        }
    }

    void askedToStopEndsTheBodyEarly()
    {
        int stoppedAt = -1;
        // AskedToStop is checked before each step; the owner sets it while serving the first
        // update, so the check at i = 1 sees it and the body ends with one Stopping update.
        auto worker = makeWorker<ScriptedWorker>([&stoppedAt](ScriptedWorker &w) {
            for (int i = 0; i < 1000; ++i) {
                if (w.AskedToStop) {
                    stoppedAt = i;
                    w.LastMajorStatus = QStringLiteral("Stopping");
                    w.RequestGUIUpdate(true);
                    return;
                }
                w.ProgressValue = i;
                w.RequestGUIUpdate(true);
            }
        });
        // The owner's Stop button, pressed while the first update is served.
        Owner owner(worker.get(), [&worker](int) { worker->AskedToStop = true; });
        owner.start();
        QTRY_VERIFY_WITH_TIMEOUT(owner.ended, WaitMs);

        // Two serves: progress 0's update and the Stopping update.
        QCOMPARE(stoppedAt, 1);
        QCOMPARE(owner.served.size(), 2);
        QCOMPARE(owner.served.last().status, QStringLiteral("Stopping"));
        QVERIFY(worker->Finished);
    }

    void searchEndsAtOnceWithoutResults()
    {
        constexpr int SearchReason = 9;
        bool began = false;
        // Preset non-empty, so the emptiness check below shows the body overwrote it.
        QStringList results{QStringLiteral("not yet")};
        auto worker = makeWorker<ScriptedWorker>([&](ScriptedWorker &w) {
            // The query is set before suspending with the search reason; after resuming, the body
            // reads what the search left.
            w.SpotlightQuery = QStringLiteral("kMDItemFSName == '*.xml'");
            w.SuspendForReason(SearchReason);
            began = w.SpotlightBegan;
            results = w.SpotlightResults;
        });
        worker->start();
        QTRY_COMPARE_WITH_TIMEOUT(worker->State(), int(ThreadTVX::StateSuspended), WaitMs);
        QCOMPARE(worker->SuspendReason, SearchReason);
        // Called directly on the main thread rather than through an Owner; the worker resumes,
        // having seen the search begin with an empty result list.
        worker->HandleSuspendedSpotlight(FolderItem());
        QVERIFY(worker->wait(QDeadlineTimer(WaitMs)));

        QVERIFY(began);
        QVERIFY(results.isEmpty());
        QVERIFY(worker->Finished);
    }

    void droppingALiveWorkerEndsIt_data()
    {
        QTest::addColumn<bool>("throughWorkerPtr");
        QTest::newRow("owner's pointer") << true;
        QTest::newRow("plain delete") << false;
    }

    void droppingALiveWorkerEndsIt()
    {
        QFETCH(bool, throughWorkerPtr);

        // Set only if the suspension returns normally.
        std::atomic<bool> passedSuspension{false};
        if (throughWorkerPtr) {
            auto worker = makeWorker<ScriptedWorker>([&passedSuspension](ScriptedWorker &w) {
                w.SuspendForReason(2);
                passedSuspension = true;
            });
            worker->start();
            QTRY_COMPARE_WITH_TIMEOUT(worker->State(), int(ThreadTVX::StateSuspended), WaitMs);
            // Destroying a suspended worker through its WorkerPtr must end the thread without the
            // body running on.
            worker.reset();
        } else {
            auto *worker = new BareWorker;
            worker->start();
            QTRY_COMPARE_WITH_TIMEOUT(worker->State(), int(ThreadTVX::StateSuspended), WaitMs);
            // A suspended BareWorker is deleted directly, without any owner's pointer.
            delete worker;
        }
        // The flag is only written by the first row's body, so this check tests that row.
        QVERIFY(!passedSuspension);
    }
};

// A QCoreApplication event loop without a GUI is enough for the timers and queued wake-ups used
// here.
QTEST_GUILESS_MAIN(TestThreadTVX)
#include "tst_threadtvx.moc"

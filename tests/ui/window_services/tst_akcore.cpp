// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/Clock.h"
#include "platform/system/FWErrors.h"
#include "ui/window_services/AKCore.h"
#include "ui/window_services/AKTask.h"
#include "ui/window_services/AKTimer.h"
#include "ui/windows/WindowTVX.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

using AKCore::AKRect;

namespace {

// An item that records every rectangle it is given.
class FakeItem : public QObject, public Animatable
{
public:
    // Starts from the given rectangle and reports it until setAkBounds replaces it.
    explicit FakeItem(const AKRect &rect) : m_rect(rect) {}
    AKRect akBounds() const override { return m_rect; }
    void setAkBounds(const AKRect &rect) override
    {
        m_rect = rect;
        // Each rectangle set is kept in frames, so a test can count the frames drawn and check
        // each one.
        frames.append(rect);
    }
    QList<AKRect> frames;

private:
    AKRect m_rect;
};

// A window that records which of its setters the kit calls, in order.
class SetterWindow : public WindowTVX
{
public:
    // Each setter logs its name before calling the base, so the list records the order in which
    // the kit sets the window.
    QStringList calls;
    void setTop(qint32 value) override
    {
        calls << QStringLiteral("Top");
        WindowTVX::setTop(value);
    }
    void setLeft(qint32 value) override
    {
        calls << QStringLiteral("Left");
        WindowTVX::setLeft(value);
    }
    void setWidth(qint32 value) override
    {
        calls << QStringLiteral("Width");
        WindowTVX::setWidth(value);
    }
    void setHeight(qint32 value) override
    {
        calls << QStringLiteral("Height");
        WindowTVX::setHeight(value);
    }
};

// Takes left, top, width, height, in the same order as AKRect's fields.
AKRect rect(qint32 left, qint32 top, qint32 width, qint32 height)
{
    return AKRect{left, top, width, height};
}

// Easing method 0 is the default; the tests show it moving the item linearly.
std::shared_ptr<AKMoveTask> move(QObject *item, const AKRect &to, double seconds, qint32 method = 0)
{
    return std::make_shared<AKMoveTask>(item, to, seconds, method);
}

} // namespace

// Registers AKRect with Qt's meta-type system.
Q_DECLARE_METATYPE(AKCore::AKRect)

class TestAKCore : public QObject
{
    Q_OBJECT

    double m_now = 1'000'000;
    // The clock source that was active before the test, restored when the tests end.
    Clock::Source m_previousClock;

    // One frame tick, time moved on first.
    void tick(double microseconds)
    {
        // Time moves on before the step, so the step sees the new time.
        m_now += microseconds;
        AKCore::FrameStep();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The kit's clock now returns m_now, so only tick moves time forward.
        m_previousClock = Clock::setSource([this] { return m_now; });
    }
    void cleanupTestCase() { Clock::setSource(m_previousClock); }
    void cleanup()
    {
        // Leave the kit idle for the next test.
        while (!AKCore::Tasks().isEmpty())
            tick(10'000'000);
        // Deferred deletions are run before the check that the animation timer is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!AKCore::AnimTimer());
    }

    // CreateRect takes its arguments as top, left, height, width, so (10, 20, 30, 40) gives Left
    // 20, Top 10, Width 40, Height 30. The frame period is 31250 microseconds, a thirty-second of
    // a second.
    void rectangleHelpers()
    {
        const AKRect created = AKCore::CreateRect(10, 20, 30, 40);
        QCOMPARE(created, rect(20, 10, 40, 30));
        QCOMPARE(AKCore::FramePeriod(), 31250.0);

        const AKRect small = rect(1, 2, 3, 4);
        // With true, each of Left, Top, Width and Height is written as four little-endian bytes,
        // in that order; with false, as four big-endian bytes.
        QCOMPARE(small.StringValue(true), QByteArray::fromHex("01000000020000000300000004000000"));
        QCOMPARE(small.StringValue(false), QByteArray::fromHex("00000001000000020000000300000004"));
        AKRect back;
        QVERIFY(back.setStringValue(small.StringValue(false), false));
        QCOMPARE(back, small);
        QVERIFY(back.setStringValue(small.StringValue(true), true));
        QCOMPARE(back, small);
        // A 15-byte input is one byte short of four 32-bit fields, so the read fails and leaves
        // the rectangle as it was.
        QVERIFY(!back.setStringValue(QByteArray(15, '\1'), true));
        QCOMPARE(back, small);
        // The byte order of each field is reversed in place, so Left 1 becomes 0x01000000.
        back.EndianSwap();
        QCOMPARE(back.Left, qint32(0x01000000));
    }

    void moveTaskRunsToItsTarget()
    {
        FakeItem item(rect(0, 0, 100, 100));
        const auto task = move(&item, rect(100, 200, 300, 400), 0.25, 0);
        // Running the first task creates the shared animation timer, which fires every 10
        // milliseconds, repeatedly.
        AKCore::Run(task);
        QVERIFY(AKCore::AnimTimer());
        QCOMPARE(AKCore::AnimTimer()->period(), 10);
        QCOMPARE(AKCore::AnimTimer()->mode(), qint32(Timer::ModeMultiple));
        QCOMPARE(AKCore::Tasks().size(), 1);

        tick(0); // starts and draws its first frame at once
        QVERIFY(task->HasStarted());
        QCOMPARE(task->OriginalRect(), rect(0, 0, 100, 100));
        QCOMPARE(item.frames.size(), 1);
        QCOMPARE(item.frames.last(), rect(0, 0, 100, 100));

        // Ten milliseconds is less than one frame period, so no frame is drawn.
        tick(10'000); // too soon for another frame
        QCOMPARE(item.frames.size(), 1);
        // 10'000 + 21'250 is 31'250 microseconds since the first frame, exactly one frame period.
        tick(21'250); // one frame period after the first frame
        QCOMPARE(item.frames.size(), 2);
        // Progress is 31'250 / 250'000 = 1/8; Left 100/8 = 12.5 and Height 100 + 300/8 = 137.5
        // both drop their fraction, to 12 and 137.
        QCOMPARE(item.frames.last(), rect(12, 25, 125, 137)); // linear, 1/8 of the way

        // Once past the duration the item lands on the target, the task leaves the list and the
        // timer is removed.
        tick(250'000);
        QCOMPARE(item.frames.last(), rect(100, 200, 300, 400));
        QVERIFY(AKCore::Tasks().isEmpty());
        QVERIFY(!AKCore::AnimTimer());
    }

    void tasksForOneItemRunInTurn()
    {
        FakeItem item(rect(0, 0, 10, 10));
        FakeItem other(rect(0, 0, 10, 10));
        QStringList completed;
        const auto first = move(&item, rect(10, 0, 10, 10), 0.1);
        const auto second = move(&item, rect(20, 0, 10, 10), 0.1);
        const auto third = move(&item, rect(30, 0, 10, 10), 0.1);
        const auto beside = move(&other, rect(0, 50, 10, 10), 0.1);
        first->OnCompleteAction = [&](const AKTaskPtr &) { completed << "first"; };
        second->OnCompleteAction = [&](const AKTaskPtr &) { completed << "second"; };
        third->OnCompleteAction = [&](const AKTaskPtr &) { completed << "third"; };
        beside->OnCompleteAction = [&](const AKTaskPtr &) { completed << "beside"; };
        // Further tasks for an item that already has one are chained behind it through NextTask
        // instead of being added to the list, so only first and beside are listed.
        for (const auto &task : {first, second, third, beside})
            AKCore::Run(task);
        QCOMPARE(AKCore::Tasks().size(), 2);
        QCOMPARE(first->NextTask(), AKTaskPtr(second));
        QCOMPARE(second->NextTask(), AKTaskPtr(third));

        tick(0);
        QVERIFY(first->HasStarted() && beside->HasStarted() && !second->HasStarted());
        // One hundred milliseconds is the whole 0.1-second duration of both running tasks.
        tick(100'000);
        // Both complete, the last in the list first; the follower is queued
        // but starts only on the next tick, from where its leader stopped.
        QCOMPARE(completed, QStringList({"beside", "first"}));
        QVERIFY(!second->HasStarted());
        QCOMPARE(AKCore::Tasks(), QList<AKTaskPtr>{second});
        tick(0);
        QVERIFY(second->HasStarted());
        // The follower takes its start rectangle from the item when it starts, which is where
        // first left it.
        QCOMPARE(second->OriginalRect(), rect(10, 0, 10, 10));
        tick(100'000);
        tick(0);
        // Each follower needs a tick to start and another to finish.
        tick(100'000);
        QCOMPARE(completed, QStringList({"beside", "first", "second", "third"}));
        QCOMPARE(item.akBounds(), rect(30, 0, 10, 10));
        QCOMPARE(other.akBounds(), rect(0, 50, 10, 10));
    }

    void zeroDurationCompletesOnItsFirstTick()
    {
        FakeItem item(rect(5, 5, 5, 5));
        // With a duration of zero, easing method 1 has no time to run; the task finishes on the
        // first tick.
        const auto task = move(&item, rect(50, 60, 70, 80), 0, 1);
        AKCore::Run(task);
        tick(0);
        QVERIFY(AKCore::Tasks().isEmpty());
        QCOMPARE(item.akBounds(), rect(50, 60, 70, 80));
        // The in-between frame of that tick already stands at the target.
        QCOMPARE(item.frames.first(), rect(50, 60, 70, 80));
    }

    void lastTickNeverLeavesTheCurve_data()
    {
        QTest::addColumn<int>("method");
        QTest::newRow("in circ") << 19;
        QTest::newRow("out circ") << 20;
        QTest::newRow("out elastic") << 23;
        QTest::newRow("out back") << 26;
    }
    void lastTickNeverLeavesTheCurve()
    {
        QFETCH(int, method);
        FakeItem item(rect(0, 0, 100, 100));
        AKCore::Run(move(&item, rect(100, 100, 200, 200), 0.1, method));
        tick(0);
        // The frame drawn at 400 ms and the closing frame both stand at the target, so progress
        // past the end is held at the end for each listed curve.
        tick(400'000); // far past the end
        QCOMPARE(item.frames.size(), 3);
        QCOMPARE(item.frames.at(1), rect(100, 100, 200, 200));
        QCOMPARE(item.frames.at(2), rect(100, 100, 200, 200));
    }

    void unknownEasingMethodDrawsZeros()
    {
        FakeItem item(rect(1, 2, 3, 4));
        // Method 99 matches no easing curve, and its frames come out as all zeros until the task
        // completes.
        AKCore::Run(move(&item, rect(10, 20, 30, 40), 0.1, 99));
        tick(0);
        QCOMPARE(item.frames.last(), rect(0, 0, 0, 0));
        tick(100'000);
        QCOMPARE(item.frames.last(), rect(10, 20, 30, 40));
    }

    void targetMayChangeWhileRunning()
    {
        FakeItem item(rect(0, 0, 0, 0));
        const auto task = move(&item, rect(100, 0, 0, 0), 0.1);
        AKCore::Run(task);
        tick(0);
        // NewRect is read again on every frame, so a new target takes effect on the next frame.
        task->NewRect = rect(200, 0, 0, 0);
        tick(50'000);
        // At 50 ms of 100, linear progress is one half: half of 200 is 100.
        QCOMPARE(item.frames.last().Left, 100); // halfway to the new target
        tick(50'000);
        QCOMPARE(item.akBounds(), rect(200, 0, 0, 0));
    }

    void completedTaskRunAgainJumpsToItsTarget()
    {
        FakeItem item(rect(0, 0, 0, 0));
        const auto task = move(&item, rect(10, 10, 10, 10), 0.1);
        AKCore::Run(task);
        tick(0);
        tick(100'000);
        const double started = task->StartTime();
        task->NewRect = rect(20, 20, 20, 20);
        // Running a completed task again does not restart it: its start time stays, and the next
        // tick only moves the item to its new target and drops the task.
        AKCore::Run(task);
        tick(0);
        QCOMPARE(task->StartTime(), started);
        QVERIFY(AKCore::Tasks().isEmpty());
        QCOMPARE(item.akBounds(), rect(20, 20, 20, 20));
    }

    void queuedTaskIsNotQueuedTwice()
    {
        FakeItem item(rect(0, 0, 0, 0));
        const auto first = move(&item, rect(10, 0, 0, 0), 0.1);
        const auto second = move(&item, rect(20, 0, 0, 0), 0.1);
        AKCore::Run(first);
        AKCore::Run(second);
        // Running a task that is already listed or already chained changes nothing.
        AKCore::Run(first);
        AKCore::Run(second);
        QCOMPARE(AKCore::Tasks().size(), 1);
        QCOMPARE(first->NextTask(), AKTaskPtr(second));
        QVERIFY(!second->NextTask());
        // Setting first behind second would make a loop; the setter refuses it and NextTask stays
        // empty.
        second->NextTask(first); // would close a loop
        QVERIFY(!second->NextTask());
    }

    void itemsThatCannotMove()
    {
        // A plain QObject is neither a widget nor Animatable, so its bounds read as zero, yet its
        // task still completes on time.
        QObject plain;
        const auto task = move(&plain, rect(10, 10, 10, 10), 0.1);
        AKCore::Run(task);
        tick(0);
        QCOMPARE(task->OriginalRect(), rect(0, 0, 0, 0));
        tick(100'000);
        QVERIFY(AKCore::Tasks().isEmpty());

        auto doomed = std::make_unique<FakeItem>(rect(0, 0, 0, 0));
        const auto orphan = move(doomed.get(), rect(5, 5, 5, 5), 0.1);
        AKCore::Run(orphan);
        tick(0);
        // Destroying the item while its task runs clears the task's Item, and the task is still
        // removed on completion.
        doomed.reset();
        tick(100'000);
        QVERIFY(!orphan->Item());
        QVERIFY(AKCore::Tasks().isEmpty());
    }

    void widgetsMoveThroughTheirGeometry()
    {
        QWidget parent;
        QWidget child(&parent);
        child.setGeometry(1, 2, 30, 40);
        // For a widget the bounds are read and written through geometry().
        QCOMPARE(AKCore::AKBounds(&child), rect(1, 2, 30, 40));
        AKCore::AKBounds(&child, rect(5, 6, 70, 80));
        QCOMPARE(child.geometry(), QRect(5, 6, 70, 80));

        // Animate queues a move task with the given duration and easing method.
        AKCore::Animate(&child, rect(15, 16, 17, 18), 0.25, 1);
        const auto task = std::dynamic_pointer_cast<AKMoveTask>(AKCore::Tasks().first());
        QCOMPARE(task->Duration, 0.25);
        QCOMPARE(task->EasingMethod, 1);
        tick(0);
        tick(250'000);
        QCOMPARE(child.geometry(), QRect(15, 16, 17, 18));

        // NewMoveTask without a target aims at the item's current bounds with no duration.
        const auto current = AKCore::NewMoveTask(&child);
        QCOMPARE(current->NewRect, rect(15, 16, 17, 18));
        QCOMPARE(current->Duration, 0.0);
    }

    void windowsMoveThroughTheirOwnSetters()
    {
        // A window the user may not resize still follows the animation.
        SetterWindow window;
        // The window lives on the stack, so it must not delete itself when closed.
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.setGeometry(100, 100, 300, 200);
        window.setResizeableTVX(false);
        QCOMPARE(AKCore::AKBounds(&window), rect(100, 100, 300, 200));
        AKCore::AKBounds(&window, rect(110, 120, 400, 250));
        // The kit sets a window's size before its position: width, height, top, then left.
        QCOMPARE(window.calls, QStringList({"Width", "Height", "Top", "Left"}));
        QCOMPARE(window.geometry(), QRect(110, 120, 400, 250));
    }

    void refusals()
    {
        // A move task must be given an item; a null item throws before any animation starts.
        QVERIFY_THROWS_EXCEPTION(NilObjectException, AKMoveTask(nullptr));
        try {
            AKMoveTask task(nullptr, rect(0, 0, 0, 0), 1, 0);
            QFAIL("a task without an item");
        } catch (const NilObjectException &error) {
            QCOMPARE(error.message(), QStringLiteral("AKTask must receive a non-nil item to animate."));
        }
        // The base task has no behaviour of its own; Perform and HasCompleted throw until a
        // subclass overrides them.
        AKTask bare;
        try {
            bare.Perform(false);
            QFAIL("Perform of the base");
        } catch (const NilObjectException &error) {
            QCOMPARE(error.message(), QStringLiteral("Subclasses of AKTask must override the Perform method."));
        }
        try {
            bare.HasCompleted();
            QFAIL("HasCompleted of the base");
        } catch (const NilObjectException &error) {
            QCOMPARE(error.message(), QStringLiteral("Subclasses of AKTask must override the HasCompleted method."));
        }
        // The base task gets an id of at least one billion, while a move task reports zero.
        QVERIFY(bare.UniqueID() >= 1'000'000'000);
        QCOMPARE(AKMoveTask(this).UniqueID(), 0);
        // Stopping the kit while it is idle throws.
        QVERIFY_THROWS_EXCEPTION(NilObjectException, AKCore::Stop());
    }
};

// Creates the application object and runs every private slot as a test.
QTEST_MAIN(TestAKCore)
#include "tst_akcore.moc"

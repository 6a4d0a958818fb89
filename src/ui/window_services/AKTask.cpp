// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_services/AKTask.h"

#include "core/FrameworkText.h"
#include "platform/gui/Clock.h"
#include "platform/system/FWErrors.h"
#include "platform/system/FWRandom.h"
#include "ui/window_services/AKEasing.h"

#include <QString>

#include <algorithm>
#include <cmath>

// The identifier is always ten digits: the leading "1" plus nine digits such as "042739156" gives
// 1042739156, so every value lies between 1000000000 and 1999999999, below the 32-bit limit of
// 2147483647.
AKTask::AKTask()
{
    // A one followed by nine random digits: as wide as the identifier can
    // get while it still fits in 32 bits.
    QString digits = QStringLiteral("1");
    for (int i = 0; i < 9; ++i)
        digits += QString::number(Rand(0, 9));
    m_identifier = digits.toInt();
}

// The tag constructor leaves m_identifier at 0 and draws no random digits; both AKMoveTask
// constructors use it.
AKTask::AKTask(WithoutIdentifier) {}

AKTask::~AKTask() = default;

qint32 AKTask::Rand(qint32 minimum, qint32 maximum)
{
    // A function-local static, so one generator is created on the first call and shared by every
    // task after that.
    static FWRandom myrandom;
    return myrandom.InRange(minimum, maximum);
}

void AKTask::Start()
{
    // HasStarted() tests m_startTime against 0, so this reading also marks the task as started;
    // Started() runs after it, so a subclass can capture its starting state at the same moment
    // RunTime counts from.
    m_startTime = Clock::Microseconds();
    Started();
}

double AKTask::RunTime() const
{
    // Before Start() the start time is 0, so this returns the raw clock reading rather than an
    // elapsed time.
    return Clock::Microseconds() - m_startTime;
}

bool AKTask::chainContains(const AKTask *task) const
{
    // Walks the m_nextTask links from this task to the end of the chain; NextTask refuses loops,
    // so the walk always ends.
    for (const AKTask *link = this; link; link = link->m_nextTask.get()) {
        if (link == task)
            return true;
    }
    return false;
}

void AKTask::NextTask(const AKTaskPtr &task)
{
    // The second test refuses a task that is already linked. The third refuses a task whose own
    // chain reaches this one: with A→B, calling B.NextTask(A) would close a loop, because A's
    // chain contains B.
    if (!task || chainContains(task.get()) || task->chainContains(this))
        return;
    // Appends at the tail, so A.NextTask(B) followed by A.NextTask(C) gives A→B→C; any followers
    // the added task already has come along behind it.
    AKTask *last = this;
    while (last->m_nextTask)
        last = last->m_nextTask.get();
    last->m_nextTask = task;
}

void AKTask::Item(QObject *item)
{
    // The item is held in a QPointer, so it reads as nullptr once the object is destroyed.
    if (!item)
        throw NilObjectException(QStringLiteral("AKTask must receive a non-nil item to animate."));
    m_item = item;
}

void AKTask::Perform(bool)
{
    throw NilObjectException(QStringLiteral("Subclasses of AKTask must override the Perform method."));
}

bool AKTask::HasCompleted()
{
    throw NilObjectException(QStringLiteral("Subclasses of AKTask must override the HasCompleted method."));
}

AKMoveTask::AKMoveTask(QObject *item) : AKTask(WithoutIdentifier{})
{
    Item(item);
    // With the current bounds as its target and Duration left at 0, HasCompleted() is true on the
    // first check, and the final frame leaves the item where it is.
    NewRect = AKCore::AKBounds(item);
}

AKMoveTask::AKMoveTask(QObject *item, const AKCore::AKRect &rect, double durationSeconds, qint32 easingMethod)
    : AKTask(WithoutIdentifier{}), Duration(durationSeconds), EasingMethod(easingMethod), NewRect(rect)
{
    Item(item);
}

void AKMoveTask::Started()
{
    // The start rectangle is taken when the task starts, not when it is built, so a move chained
    // behind another begins from where the earlier move left the item.
    m_startRect = GetCurrentRect();
}

AKCore::AKRect AKMoveTask::GetCurrentRect() const
{
    return AKCore::AKBounds(Item());
}

AKCore::AKRect AKMoveTask::Delta() const
{
    const AKCore::AKRect start = OriginalRect();
    // Each field is target minus start: from (10,20,100,50) to (30,20,200,50) the delta is
    // (20,0,100,0).
    return AKCore::AKRect{NewRect.Left - start.Left, NewRect.Top - start.Top, NewRect.Width - start.Width,
                          NewRect.Height - start.Height};
}

void AKMoveTask::SetRectNow(const AKCore::AKRect &rect)
{
    // The item may have been destroyed since the task was queued; in that case nothing is drawn.
    if (QObject *item = Item())
        AKCore::AKBounds(item, rect);
}

bool AKMoveTask::HasCompleted()
{
    // Duration is in seconds and RunTime in microseconds: 0.5 s completes at 500000.
    return RunTime() >= Duration * 1000000.0;
}

qint32 AKMoveTask::easedField(qint32 start, qint32 change) const
{
    const double duration = Duration * 1000000.0;
    // A zero or negative duration jumps straight to the end value.
    if (duration <= 0)
        return FWText::ToInt32(double(start) + change);
    // On the tick that completes the task the run time is past the
    // duration, where some curves have no value (the circular ones) or
    // overshoot; the final frame follows at once anyway.
    const double elapsed = std::clamp(RunTime(), 0.0, duration);
    // For example, the linear curve (method 0) with start 10, change 20, a 1 s duration and 250000
    // µs elapsed gives 15.
    const double value = AKEasing::getEaseValue(EasingMethod, elapsed, start, change, duration);
    // A NaN from a curve keeps the field at its start value rather than converting NaN to an
    // integer.
    return std::isnan(value) ? start : FWText::ToInt32(value);
}

void AKMoveTask::Perform(bool finalFrame)
{
    if (finalFrame) {
        // The final frame sets the exact target, so rounding or overshoot in the last eased frame
        // never remains.
        SetRectNow(NewRect);
        return;
    }
    // All four fields are eased along the same curve at the same elapsed time, so position and
    // size arrive together.
    const AKCore::AKRect start = OriginalRect();
    const AKCore::AKRect change = Delta();
    AKCore::AKRect frame;
    frame.Top = easedField(start.Top, change.Top);
    frame.Left = easedField(start.Left, change.Left);
    frame.Width = easedField(start.Width, change.Width);
    frame.Height = easedField(start.Height, change.Height);
    SetRectNow(frame);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_services/AKCore.h"

#include "platform/gui/Clock.h"
#include "platform/system/FWErrors.h"
#include "ui/window_services/AKTask.h"
#include "ui/window_services/AKTimer.h"
#include "ui/windows/WindowTVX.h"

#include <QWidget>
#include <QtEndian>

namespace {

// The kit's one shared state: the queued tasks, in the order FrameStep serves them, and the frame
// timer, present only between Start and Stop.
struct KitState
{
    QList<AKTaskPtr> tasks;
    std::unique_ptr<AKTimer> timer;
};

KitState &state()
{
    // Created on first use, so the kit needs no set-up call.
    static KitState kit;
    return kit;
}

qint32 swapped(qint32 value)
{
    return qbswap(value);
}

// True when the chain of any queued task contains the task; Run uses it so a task is never queued
// twice.
bool isQueued(const AKTask *task)
{
    for (const AKTaskPtr &queued : state().tasks) {
        if (queued->chainContains(task))
            return true;
    }
    return false;
}

} // namespace

namespace AKCore {

QByteArray AKRect::StringValue(bool littleEndian) const
{
    // Each field takes four bytes at offset 4·i; with Left = 1 and littleEndian the first four
    // bytes are 01 00 00 00, big-endian 00 00 00 01.
    QByteArray bytes(16, '\0');
    const qint32 fields[] = {Left, Top, Width, Height};
    for (int i = 0; i < 4; ++i) {
        if (littleEndian)
            qToLittleEndian(fields[i], bytes.data() + 4 * i);
        else
            qToBigEndian(fields[i], bytes.data() + 4 * i);
    }
    return bytes;
}

bool AKRect::setStringValue(const QByteArray &bytes, bool littleEndian)
{
    if (bytes.size() != 16)
        return false;
    qint32 *fields[] = {&Left, &Top, &Width, &Height};
    for (int i = 0; i < 4; ++i) {
        const char *source = bytes.constData() + 4 * i;
        *fields[i] = littleEndian ? qFromLittleEndian<qint32>(source) : qFromBigEndian<qint32>(source);
    }
    return true;
}

void AKRect::EndianSwap()
{
    Left = swapped(Left);
    Top = swapped(Top);
    Width = swapped(Width);
    Height = swapped(Height);
}

AKRect AKBounds(const QObject *item)
{
    // Checked first, so an item that is both Animatable and a widget reports through akBounds.
    if (const auto *animatable = dynamic_cast<const Animatable *>(item))
        return animatable->akBounds();
    if (const auto *widget = qobject_cast<const QWidget *>(item)) {
        const QRect geometry = widget->geometry();
        return AKRect{geometry.x(), geometry.y(), geometry.width(), geometry.height()};
    }
    return AKRect{};
}

void AKBounds(QObject *item, const AKRect &rect)
{
    if (auto *animatable = dynamic_cast<Animatable *>(item)) {
        animatable->setAkBounds(rect);
        return;
    }
    // A window changes its frame through its own setters, which also resize
    // a window the user may not resize.
    if (auto *window = qobject_cast<WindowTVX *>(item)) {
        window->setWidth(rect.Width);
        window->setHeight(rect.Height);
        window->setTop(rect.Top);
        window->setLeft(rect.Left);
        return;
    }
    auto *widget = qobject_cast<QWidget *>(item);
    if (!widget)
        return;
    // One field at a time, in the order the kit has always set them, so a
    // window that limits its size sees each change on its own.
    QRect geometry = widget->geometry();
    geometry.setWidth(rect.Width);
    widget->setGeometry(geometry);
    geometry = widget->geometry();
    geometry.setHeight(rect.Height);
    widget->setGeometry(geometry);
    geometry = widget->geometry();
    geometry.moveTop(rect.Top);
    widget->setGeometry(geometry);
    geometry = widget->geometry();
    geometry.moveLeft(rect.Left);
    widget->setGeometry(geometry);
}

void Animate(QWidget *window, const AKRect &rect, double durationSeconds, qint32 easingMethod)
{
    const std::shared_ptr<AKMoveTask> task = NewMoveTask(window);
    task->Duration = durationSeconds;
    task->NewRect = rect;
    task->EasingMethod = easingMethod;
    Run(task);
}

std::shared_ptr<AKMoveTask> NewMoveTask(QWidget *window)
{
    return std::make_shared<AKMoveTask>(window);
}

AKRect CreateRect(qint32 top, qint32 left, qint32 height, qint32 width)
{
    // The arguments come top first; CreateRect(10, 20, 30, 40) gives Left 20, Top 10, Width 40,
    // Height 30.
    return AKRect{left, top, width, height};
}

qint32 FPS()
{
    return 32;
}

// With FPS at 32 this is 31,250 µs; on exact 10 ms ticks a task draws a frame on every fourth
// tick, 40 ms after its last.
double FramePeriod()
{
    return 1000000.0 / FPS();
}

void Run(const AKTaskPtr &task)
{
    if (!task)
        throw NilObjectException(QStringLiteral("AKCore.Run needs a task."));
    // Checked before the timer starts, so a repeated Run changes nothing.
    if (isQueued(task.get()))
        return;
    if (!state().timer)
        Start();
    // A task with no item is never chained and always goes to the end of the list.
    QObject *item = task->Item();
    for (const AKTaskPtr &queued : state().tasks) {
        if (item && queued->Item() == item) {
            queued->NextTask(task);
            return;
        }
    }
    state().tasks.append(task);
}

void Start()
{
    if (state().timer)
        return;
    // Multiple mode repeats the 10 ms period until Stop switches it off.
    state().timer = std::make_unique<AKTimer>();
    state().timer->setPeriod(10);
    state().timer->setMode(Timer::ModeMultiple);
}

void Stop()
{
    if (!state().timer)
        throw NilObjectException(QStringLiteral("The animation timer is not running."));
    state().timer->setMode(Timer::ModeOff);
    // The tick that stops the timer is still running inside it.
    state().timer.release()->deleteLater();
}

void FrameStep()
{
    QList<AKTaskPtr> &tasks = state().tasks;
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        // A copy of the pointer, so the task outlives any change to the list made while it
        // performs.
        const AKTaskPtr task = tasks.at(i);
        if (!task->HasStarted())
            task->Start();
        // LastFrameTime is taken after Perform, so a slow frame pushes the next one back rather
        // than bunching frames.
        if (Clock::Microseconds() - task->LastFrameTime >= FramePeriod()) {
            task->Perform(false);
            task->LastFrameTime = Clock::Microseconds();
        }
    }
    // Backwards, so removing entry i leaves the entries still to visit in place; a follower
    // appended by Run lands past i and is first served on the next tick.
    for (qsizetype i = tasks.size() - 1; i >= 0; --i) {
        // Covers a list that a completion delegate shortened.
        if (i >= tasks.size())
            continue;
        const AKTaskPtr task = tasks.at(i);
        if (!task->HasCompleted())
            continue;
        // Perform(true) is called once for a completed task, before it leaves the list.
        task->Perform(true);
        // Removed before its follower is run, so Run does not find the follower in a queued task's
        // chain and skip it.
        tasks.removeAt(i);
        if (const AKTaskPtr follower = task->NextTask())
            Run(follower);
        if (task->OnCompleteAction)
            task->OnCompleteAction(task);
    }
    // The timer check keeps Stop from throwing when it has already stopped.
    if (tasks.isEmpty() && state().timer)
        Stop();
}

const QList<AKTaskPtr> &Tasks()
{
    return state().tasks;
}

AKTimer *AnimTimer()
{
    return state().timer.get();
}

} // namespace AKCore

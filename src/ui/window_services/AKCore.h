// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <functional>
#include <memory>

class QObject;
class QWidget;
class AKTask;
class AKMoveTask;
class AKTimer;
using AKTaskPtr = std::shared_ptr<AKTask>;

// The animation kit moves and resizes windows and controls to a target
// rectangle over a set time along an easing curve. Tasks are queued with
// Run; one frame timer (10 ms, alive only while tasks are queued) starts
// them, draws in-between frames at most FPS times a second and completes
// them. Tasks for one item run one after another, tasks for different items
// side by side. Everything runs on the main thread.
namespace AKCore {

// A rectangle in pixels, in the order the byte form keeps.
struct AKRect
{
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Width = 0;
    qint32 Height = 0;

    // 16 bytes, the fields in order, each little-endian or big-endian.
    QByteArray StringValue(bool littleEndian) const;
    // Refuses (false, rectangle unchanged) anything but 16 bytes.
    bool setStringValue(const QByteArray &bytes, bool littleEndian);
    // Reverses the byte order of every field.
    void EndianSwap();

    bool operator==(const AKRect &other) const = default;
};

// Called with the task that completed.
using AKCompletionDelegate = std::function<void(const AKTaskPtr &task)>;

// The bounds of an item: a window's content area in screen coordinates, a
// control's place in its parent. Items that are neither give zeros.
AKRect AKBounds(const QObject *item);
// Sets the width, then the height, then the top, then the left.
void AKBounds(QObject *item, const AKRect &rect);

// Queues a move of the window to the rectangle.
void Animate(QWidget *window, const AKRect &rect, double durationSeconds, qint32 easingMethod);
std::shared_ptr<AKMoveTask> NewMoveTask(QWidget *window);
// Note the order: top, left, height, width.
AKRect CreateRect(qint32 top, qint32 left, qint32 height, qint32 width);

qint32 FPS();
// Microseconds between in-between frames: 1,000,000 / FPS.
double FramePeriod();

// Queues the task behind the last task chained for the same item, or at the
// end of the list when no queued task has that item. A task that is already
// queued or chained is left where it is: queueing it again would chain it
// behind itself.
void Run(const AKTaskPtr &task);

// Creates the frame timer when there is none.
void Start();
// Switches the frame timer off and drops it; with no timer it raises
// NilObjectException.
void Stop();

// One tick of the frame timer: start new tasks and draw due frames, then
// complete the finished tasks from the last to the first, and stop the timer
// when the list is empty. Exceptions of a task leave the tick where they
// arise.
void FrameStep();

// The queued tasks and the frame timer (nullptr while idle).
const QList<AKTaskPtr> &Tasks();
AKTimer *AnimTimer();

} // namespace AKCore

// An item that moves itself. Windows of the window base are moved through
// their own setters, other widgets through their geometry.
class Animatable
{
public:
    virtual ~Animatable() = default;
    virtual AKCore::AKRect akBounds() const = 0;
    // Called with the width, height, top and left to be set in that order.
    virtual void setAkBounds(const AKCore::AKRect &rect) = 0;
};

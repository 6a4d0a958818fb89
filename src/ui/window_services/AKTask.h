// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/window_services/AKCore.h"

#include <QObject>
#include <QPointer>

// One step of an animation for one item. A task starts on the first frame
// tick that sees it, draws in-between frames with Perform(false) and is
// completed with Perform(true) once HasCompleted() says its time is up;
// then the task chained behind it is queued and the completion action runs.
// Subclasses give Perform and HasCompleted.
class AKTask : public std::enable_shared_from_this<AKTask>
{
public:
    // Draws a random identifier.
    AKTask();
    virtual ~AKTask();
    AKTask(const AKTask &) = delete;
    AKTask &operator=(const AKTask &) = delete;

    // Takes the clock reading as the start time, then Started().
    void Start();
    double StartTime() const { return m_startTime; }
    // Microseconds since Start.
    double RunTime() const;
    bool HasStarted() const { return m_startTime != 0; }

    // Adds the task at the end of this task's chain of followers; a task
    // that is already in the chain (or this task) is not added again.
    void NextTask(const AKTaskPtr &task);
    AKTaskPtr NextTask() const { return m_nextTask; }
    // Whether the task is this one or one of its followers.
    bool chainContains(const AKTask *task) const;

    // The window or control; nullptr once it has been destroyed.
    QObject *Item() const { return m_item.data(); }

    virtual void Perform(bool finalFrame);
    virtual bool HasCompleted();
    qint32 UniqueID() const { return m_identifier; }

    double LastFrameTime = 0;
    AKCore::AKCompletionDelegate OnCompleteAction;

protected:
    struct WithoutIdentifier
    {
    };
    explicit AKTask(WithoutIdentifier);
    // Raises NilObjectException for nullptr and keeps the old item.
    void Item(QObject *item);
    virtual void Started() {}

private:
    static qint32 Rand(qint32 minimum, qint32 maximum);

    double m_startTime = 0;
    AKTaskPtr m_nextTask;
    QPointer<QObject> m_item;
    qint32 m_identifier = 0;
};

// Moves and resizes its item from where it was when the task started to
// NewRect over Duration seconds along the easing curve EasingMethod.
class AKMoveTask : public AKTask
{
public:
    // The target is the item's current rectangle.
    explicit AKMoveTask(QObject *item);
    AKMoveTask(QObject *item, const AKCore::AKRect &rect, double durationSeconds, qint32 easingMethod);

    double Duration = 0;
    qint32 EasingMethod = 0;
    AKCore::AKRect NewRect;

    AKCore::AKRect GetCurrentRect() const;
    AKCore::AKRect OriginalRect() const { return m_startRect; }
    AKCore::AKRect Delta() const;
    void SetRectNow(const AKCore::AKRect &rect);

    bool HasCompleted() override;
    // The final frame sets NewRect; an in-between frame the eased rectangle.
    void Perform(bool finalFrame) override;

protected:
    void Started() override;

private:
    qint32 easedField(qint32 start, qint32 change) const;

    AKCore::AKRect m_startRect;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/RecordFilters.h"

#include <QList>
#include <QPointer>

#include <functional>

// The owner's side of one record pane's filter: at most one filter at a
// time, started by the pane's reload and drained on the main thread by the
// ticks its wake-ups run; nothing polls it. The pane keeps the widgets
// (table, timer, loading indicator) and acts on what tick() answers.
class RecordFilterPane
{
public:
    enum class Tick {
        NoFilter, // nothing held: hide the indicator
        Waiting, // the filter is busy: nothing to do this tick
        Batch, // positions were taken and the filter goes on
        Finished, // the last positions were taken and the filter dropped:
                  // hide the indicator, fit the columns on the pane's
                  // first load
    };
    using TakePositions = std::function<void(const QList<qint32> &positions)>;

    RecordFilterPane() = default;
    RecordFilterPane(const RecordFilterPane &) = delete;
    RecordFilterPane &operator=(const RecordFilterPane &) = delete;

    // What runs the pane's tick: called on context's thread, queued, each
    // time the filter held has a batch waiting and once it has ended
    // (ThreadTVX::setWake); set it before the first start. Only the filter
    // held wakes the owner: the wake-ups a stopped or replaced filter sent
    // are dropped, so a stop or a new search never ticks its successor, and
    // none comes once the pane is gone.
    void setWake(QObject *context, std::function<void()> wake);
    // Stops the filter held, then starts the new one (none: no list shown).
    void start(WorkerPtr<RecordFilterThread> filter);
    // Kills the filter and waits until its thread has ended; positions it
    // collected are never taken. Call it before removing records from the
    // shown list, and whenever the list is no longer shown.
    void stop();
    // True from start() until the tick that finds the filter ended, or a
    // stop: a load is going on.
    bool hasFilter() const { return bool(m_filter); }
    const RecordFilterThread *filter() const { return m_filter.get(); }

    // One tick, run on a wake-up. When the filter waits for its batch to
    // be taken, or has ended, hands its positions to take (in order, each
    // the index of a record of the list the filter was made for), empties
    // them and resumes or drops the filter. The alerts an ended filter
    // raised go to showAlerts, after its last positions.
    Tick tick(const TakePositions &take, const ThreadTVX::ShowAlerts &showAlerts);

private:
    WorkerPtr<RecordFilterThread> m_filter;
    QPointer<QObject> m_wakeContext;
    std::function<void()> m_wake;
};

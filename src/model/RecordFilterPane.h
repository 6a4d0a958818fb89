// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/RecordFilters.h"

#include <QList>
#include <QPointer>

#include <functional>

// The owner's side of one record pane's filter: at most one filter at a
// time, started by the pane's reload and drained by the pane's timer on the
// main thread. The pane keeps the widgets (table, timer, loading indicator)
// and acts on what tick() answers.
class RecordFilterPane
{
public:
    enum class Tick {
        NoFilter, // nothing held: stop the timer, hide the indicator
        Waiting, // the filter is busy: nothing to do this tick
        Batch, // positions were taken and the filter goes on
        Finished, // the last positions were taken and the filter dropped:
                  // stop the timer, hide the indicator, fit the columns on
                  // the pane's first load
    };
    using TakePositions = std::function<void(const QList<qint32> &positions)>;

    RecordFilterPane() = default;
    RecordFilterPane(const RecordFilterPane &) = delete;
    RecordFilterPane &operator=(const RecordFilterPane &) = delete;

    // What runs the pane's tick early: called on context's thread as soon as
    // a filter started later has a batch waiting or has ended
    // (ThreadTVX::setWake).
    void setWake(QObject *context, std::function<void()> wake);
    // Stops the filter held, then starts the new one (none: no list shown).
    void start(WorkerPtr<RecordFilterThread> filter);
    // Kills the filter and waits until its thread has ended; positions it
    // collected are never taken. Call it before removing records from the
    // shown list, and whenever the list is no longer shown.
    void stop();
    bool hasFilter() const { return bool(m_filter); }
    const RecordFilterThread *filter() const { return m_filter.get(); }

    // One tick of the pane's timer. When the filter waits for its batch to
    // be taken, or has ended, hands its positions to take (in order, each
    // the index of a record of the list the filter was made for), empties
    // them and resumes or drops the filter.
    Tick tick(const TakePositions &take);

private:
    WorkerPtr<RecordFilterThread> m_filter;
    QPointer<QObject> m_wakeContext;
    std::function<void()> m_wake;
};

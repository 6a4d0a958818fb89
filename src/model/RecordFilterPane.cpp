// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/RecordFilterPane.h"

void RecordFilterPane::start(WorkerPtr<RecordFilterThread> filter)
{
    // The old filter's thread has ended before the new one is held, and positions it collected are
    // dropped.
    stop();
    m_filter = std::move(filter);
    if (!m_filter)
        return;
    // m_wakeContext is a QPointer, so a destroyed context reads as null and the new filter gets no
    // wake.
    if (m_wakeContext && m_wake)
        m_filter->setWake(m_wakeContext, m_wake);
    // Started only after its wake is set, so the first batch already wakes the owner.
    m_filter->start();
}

void RecordFilterPane::setWake(QObject *context, std::function<void()> wake)
{
    m_wakeContext = context;
    // Only filters started afterwards get this wake.
    m_wake = std::move(wake);
}

void RecordFilterPane::stop()
{
    // The pointer's deleter kills the thread and waits for it; what it
    // sent on its way out wakes nobody (ThreadTVX::setWake).
    m_filter.reset();
}

RecordFilterPane::Tick RecordFilterPane::tick(const TakePositions &take, const ThreadTVX::ShowAlerts &showAlerts)
{
    if (!m_filter)
        return Tick::NoFilter;
    const auto takeAll = [this, &take] {
        // std::exchange empties the positions, so each is taken only once; without take they are
        // dropped.
        const QList<qint32> positions = std::exchange(m_filter->xFinalArrayPos, {});
        if (take)
            take(positions);
    };
    // Only a GUI-update request hands over positions; other reasons are left to serveTick.
    switch (m_filter->serveTick([&takeAll](int reason) {
        if (reason == ThreadTVX::ReasonGUIUpdate)
            takeAll();
    })) {
    case ThreadTVX::TickResult::Served:
        return Tick::Batch;
    case ThreadTVX::TickResult::Ended: {
        takeAll();
        const QStringList alerts = m_filter->takeAlerts();
        // Dropped before the alerts are shown, so hasFilter is already false while showAlerts
        // runs.
        m_filter.reset();
        if (!alerts.isEmpty() && showAlerts)
            showAlerts(alerts);
        return Tick::Finished;
    }
    case ThreadTVX::TickResult::None:
        break;
    }
    return Tick::Waiting;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/Timer.h"

Timer::Timer(QObject *parent) : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Timer::fire);
}

void Timer::setPeriod(qint32 milliseconds)
{
    m_period = qMax(0, milliseconds);
    // While the timer is off, only the period is stored.
    if (m_mode != ModeOff)
        restart();
}

void Timer::setMode(qint32 mode)
{
    m_mode = (mode == ModeSingle || mode == ModeMultiple) ? mode : qint32(ModeOff);
    restart();
}

void Timer::restart()
{
    m_timer.stop();
    if (m_mode == ModeOff)
        return;
    m_timer.setSingleShot(m_mode == ModeSingle);
    m_timer.start(m_period);
}

void Timer::fire()
{
    // The mode is cleared before the action runs, so the action can call setMode(1) to start a new
    // shot.
    if (m_mode == ModeSingle)
        m_mode = ModeOff;
    Action();
    Q_EMIT action();
}

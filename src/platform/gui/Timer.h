// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>

// A timer as the program's windows and kits use it: a period in
// milliseconds and a mode, 0 off, 1 once, 2 repeating. Setting a mode other
// than 0, or a new period while running, starts the countdown afresh. After
// a single shot the mode reads 0 again, so the action may start it anew.
// Subclasses override Action(); holders connect to action().
class Timer : public QObject
{
    Q_OBJECT

public:
    enum Mode : qint32 { ModeOff = 0, ModeSingle = 1, ModeMultiple = 2 };

    explicit Timer(QObject *parent = nullptr);

    qint32 period() const { return m_period; }
    // Negative periods count as 0.
    void setPeriod(qint32 milliseconds);
    qint32 mode() const { return m_mode; }
    // Values other than 0, 1 and 2 count as 0.
    void setMode(qint32 mode);
    bool isRunning() const { return m_timer.isActive(); }

Q_SIGNALS:
    void action();

protected:
    virtual void Action() {}

private:
    void restart();
    void fire();

    QTimer m_timer;
    qint32 m_period = 1000;
    qint32 m_mode = ModeOff;
};

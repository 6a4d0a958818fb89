// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/system/DebugLog.h"
#include "platform/system/PlainAlert.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

// Records what the low layers report while it is alive: the debug-log lines
// and the texts of plain message boxes, in order. Restores the previous
// destinations when it goes.
class LogRecorder
{
public:
    LogRecorder()
    {
        m_previousSink = DebugLog::setSink([this](const QString &line) {
            QMutexLocker lock(&m_mutex);
            m_logLines.append(line);
        });
        m_previousHandler = PlainAlert::setHandler([this](const QString &text) {
            QMutexLocker lock(&m_mutex);
            m_alerts.append(text);
        });
    }
    ~LogRecorder()
    {
        DebugLog::setSink(std::move(m_previousSink));
        PlainAlert::setHandler(std::move(m_previousHandler));
    }
    LogRecorder(const LogRecorder &) = delete;
    LogRecorder &operator=(const LogRecorder &) = delete;

    QStringList logLines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_logLines;
    }
    QStringList alerts() const
    {
        QMutexLocker lock(&m_mutex);
        return m_alerts;
    }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_logLines.clear();
        m_alerts.clear();
    }

private:
    mutable QMutex m_mutex;
    QStringList m_logLines;
    QStringList m_alerts;
    DebugLog::Sink m_previousSink;
    PlainAlert::Handler m_previousHandler;
};

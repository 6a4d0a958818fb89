// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/ThreadTVX.h"
#include "reporting/core/ProblemReport.h"

#include <QObject>
#include <QTimer>

class HTTPSocketTVX;
class ThreadSystemReport;

// Sends one problem report the way the report pane does, without its
// controls: the system report is built on a worker (which suspends once to
// let the pane redraw), which is served by one tick of a 25 ms timer each
// time it wakes the sender and, once it has ended, the form is posted
// to ServiceAddresses::ProblemReportURL(). The
// reply ends in received() or failed(); nothing is shown from here.
//
// close() stops the timer, ends the worker at once and closes the socket:
// no signal comes after it. A failed send can be repeated on the same
// sender; it builds the system report again.
class ProblemReportSender : public QObject
{
    Q_OBJECT

public:
    explicit ProblemReportSender(QObject *parent = nullptr);
    ~ProblemReportSender() override;

    // input.systemProfile is filled from the worker, and the stored server
    // secrets join input.secrets; obtainProfile asks the
    // worker to build it (it runs and suspends once either way).
    // objectCount is the program's object count, taken on the main thread.
    void send(const ProblemReport::Input &input, bool obtainProfile, qint64 objectCount);
    void close();

    // From the send until the reply or an error.
    bool IsReporting() const { return m_reporting; }
    bool hasWorker() const { return bool(m_worker); }

    static QString kLocal_ReportFailed();

Q_SIGNALS:
    // The worker's request for a redraw of the pane.
    void interfaceUpdateRequested();
    void received(const QString &ticketLink);
    // "Report failed to be submitted!", a blank line and the reply text or
    // "Error Code: <n>" (and the socket's reason on a line of its own).
    void failed(const QString &message);

private:
    void tick();
    void post();

    HTTPSocketTVX *m_socket;
    QTimer m_timer;
    WorkerPtr<ThreadSystemReport> m_worker;
    ProblemReport::Input m_input;
    bool m_reporting = false;
};

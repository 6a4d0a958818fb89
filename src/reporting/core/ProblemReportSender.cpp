// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/core/ProblemReportSender.h"

#include "platform/system/DebugLog.h"
#include "reporting/core/ReportRedaction.h"
#include "reporting/core/ThreadSystemReport.h"
#include "web/HTTPSocketTVX.h"
#include "web/ServiceAddresses.h"

ProblemReportSender::ProblemReportSender(QObject *parent)
    : QObject(parent)
    , m_socket(new HTTPSocketTVX(this))
{
    // Never polls: each wake-up of the worker starts it for one tick.
    m_timer.setInterval(25);
    // Single-shot, so the timer fires once per wake and never polls.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ProblemReportSender::tick);
    connect(m_socket, &HTTPSocket::PageReceived, this,
            [this](const QString &, qint32 status, const HTTPHeaders &, const QByteArray &content) {
                // IsReporting is cleared before either signal so that handlers already see it
                // false; a failure message carries the whole reply text.
                m_reporting = false;
                const QString reply = QString::fromUtf8(content);
                const ProblemReport::Verdict verdict = ProblemReport::readReply(reply, status);
                if (verdict.received)
                    Q_EMIT received(verdict.ticketLink);
                else
                    Q_EMIT failed(kLocal_ReportFailed() + QStringLiteral("\n\n") + reply);
            });
    connect(m_socket, &HTTPSocket::Error, this, [this](qint32 code) {
        m_reporting = false;
        Q_EMIT failed(kLocal_ReportFailed() + QStringLiteral("\n\n") + m_socket->errorCodeText(code));
    });
}

ProblemReportSender::~ProblemReportSender()
{
    // Closing here kills any running worker before the sender goes away.
    close();
}

QString ProblemReportSender::kLocal_ReportFailed()
{
    return QStringLiteral("Report failed to be submitted!");
}

void ProblemReportSender::send(const ProblemReport::Input &input, bool obtainProfile, qint64 objectCount)
{
    // A send on a socket about to be destroyed is ignored, and IsReporting keeps its previous
    // value.
    if (m_socket->willBeDestroyed())
        return;
    m_input = input;
    m_input.secrets += ReportRedaction::storedSecrets();
    m_reporting = true;
    m_worker = makeWorker<ThreadSystemReport>();
    m_worker->ObtainProfile = obtainProfile;
    m_worker->ObjectCount = objectCount;
    // The wake may come after close() or post() has reset the worker; the timer then stays idle.
    m_worker->setWake(this, [this] {
        if (m_worker)
            m_timer.start();
    });
    m_worker->start();
}

void ProblemReportSender::tick()
{
    // A late timeout after the worker has gone only stops the timer.
    if (!m_worker) {
        m_timer.stop();
        return;
    }
    const ThreadTVX::TickResult result = m_worker->serveTick([this](int reason) {
        if (reason == ThreadTVX::ReasonGUIUpdate)
            Q_EMIT interfaceUpdateRequested();
    });
    // Only an ended worker leads to the post; a suspended one waits for its next wake.
    if (result == ThreadTVX::TickResult::Ended)
        post();
}

void ProblemReportSender::post()
{
    m_timer.stop();
    // An exception that ended the worker has been logged by the worker
    // base; the report then goes without system information.
    m_worker->takeException();
    for (const QString &alert : m_worker->takeAlerts())
        DebugLog::write(alert);
    m_input.systemProfile = m_worker->SystemProfileResult;
    // The worker is reset before posting, so any later tick does nothing.
    m_worker.reset();
    m_socket->SetFormData(ProblemReport::formFields(m_input));
    m_socket->Post(ServiceAddresses::ProblemReportURL());
}

void ProblemReportSender::close()
{
    m_timer.stop();
    // A running worker is killed rather than waited for, so close() returns at once and can be
    // called repeatedly.
    if (m_worker)
        m_worker->KillTVX();
    m_worker.reset();
    m_socket->CloseTVX();
    m_reporting = false;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The delivery run's handling of its client's events: the log, the progress
// and the status word of each answer, and what follows the end of a
// session.
#include "delivery/core/DeliveryRun.h"

#include "delivery/core/DeliveryFormulas.h"
#include "delivery/core/DeliveryLog.h"
#include "delivery/core/DeliveryWords.h"
#include "platform/net/SocketErrorCodes.h"

using namespace DeliveryWords;

namespace {

// The word a refused message gives its record.
QString wordForReply(int code)
{
    switch (code) {
    case 450:
    case 550:
    case 551:
    case 552:
        return QStringLiteral("Bounced");
    case 521:
        return QStringLiteral("Protocol Error");
    case 530:
        return QStringLiteral("Relay Denied");
    case 553:
        return QStringLiteral("Invalid E-Mail");
    default:
        return kServerError;
    }
}

} // namespace

bool DeliveryRun::sessionLive() const
{
    return !m_closed && m_sessionStarted && !m_sessionEnded
        && (m_state == State::Sending || m_state == State::Stopping);
}

bool DeliveryRun::mustWaitForDrain() const
{
    return m_state == State::Sending && m_sessionStarted && !m_sessionEnded
        && (m_client.QueuedCount() >= stepMessages || m_queuedBytes >= stepBytes);
}

void DeliveryRun::messageLeftQueue(const EmailMessage &message)
{
    if (const auto *delivered = dynamic_cast<const DeliveryMessage *>(&message))
        m_queuedBytes -= delivered->MemoryBytes;
    if (m_waitingForDrain && !mustWaitForDrain()) {
        m_waitingForDrain = false;
        m_poll.start();
    }
}

double DeliveryRun::setDenominator() const
{
    // While a large set is still being built, its share is measured against
    // all the set will hold, not the steps queued so far.
    return m_setBuilt ? TotalMessagesThisGroup : std::max(TotalMessagesThisGroup, double(m_setExpected));
}

void DeliveryRun::sktDeliverMail_ConnectionEstablished(const QString &greeting)
{
    if (m_closed)
        return;
    m_progress.appendLine(DeliveryLog::connected(greeting));
    if (!sessionLive())
        return;
    DeliveryDisplay &display = m_progress.edit();
    display.primaryTask = kDeliveringMail;
    display.secondaryTask = kSendingMessage;
    m_progress.setMain(0, 100);
    m_progress.setSecondary(0, 0);
}

void DeliveryRun::sktDeliverMail_MessageDataGoingOut(const EmailMessagePtr &message)
{
    if (m_closed || !message)
        return;
    // A kill from here on may find the message in the server's hands: it is
    // in the file, with every answer read before, ahead of its end of data.
    m_records.dataGoingOut(*message);
    // A journal that cannot take that stops the run here: the client sends
    // no data once the session is cut.
    journalHolds();
}

void DeliveryRun::sktDeliverMail_MessageSent(const EmailMessagePtr &message)
{
    if (m_closed || !message)
        return;
    m_progress.appendLine(DeliveryLog::deliveredTo(message->ToAddress()));
    if (!sessionLive())
        return;
    m_progress.setSecondary(100, 100);
    TotalMessagesActuallySent += 1;
    m_progress.edit().sentMessages = QString::number(qint64(TotalMessagesActuallySent));
    if (m_records.accepted(*message))
        was_modified = true;
    TotalMessagesThisGroupSent += 1;
    m_progress.setMain(DeliveryFormulas::percent(TotalMessagesThisGroupSent, setDenominator()), 100);
    if (m_client.QueuedCount() == 0) {
        m_progress.setSecondary(0, 100);
    } else {
        m_progress.edit().secondaryTask = kSendingMessage;
        m_progress.setSecondary(0, 0);
    }
    messageLeftQueue(*message);
}

void DeliveryRun::sktDeliverMail_ServerError(qint32 code, const QString &reply, const EmailMessagePtr &message)
{
    if (m_closed)
        return;
    m_progress.appendLine(message ? DeliveryLog::serverErrorDuringSend(message->ToAddress(), reply, code)
                                  : DeliveryLog::serverError(reply, code));
    if (!sessionLive())
        return;
    m_progress.setMain(0, 100);
    m_progress.setSecondary(0, 100);
    if (message) {
        m_records.answered(*message);
        messageLeftQueue(*message);
        if (m_records.recordOf(*message))
            was_modified = true;
    }
    if (code == 421 || code == 535) {
        // The run ends: after the disconnect every chosen record without a
        // word of this mailing gets this one.
        const QString word = code == 421 ? DeliveryLog::kServiceUnavailable : DeliveryLog::kAuthenticationFailed;
        if (message)
            giveWord({message}, word);
        if (m_state == State::Sending)
            DisconnectAndSetStatusForUnset(word, word);
        return;
    }
    if (message)
        giveWord({message}, wordForReply(code));
}

void DeliveryRun::sktDeliverMail_MailSent()
{
    if (m_closed)
        return;
    // Nothing more goes out for now: the answers are in the file at once,
    // not when the session has closed or the next step goes out.
    if (!journalHolds())
        return;
    if (!sessionLive() || m_state != State::Sending) {
        m_progress.appendLine(DeliveryLog::kMailQueueDelivered);
        return;
    }
    if (!m_setBuilt) {
        // The queue ran dry before the rest of the set was built.
        m_clientDrained = true;
        return;
    }
    mailQueueDelivered();
}

void DeliveryRun::mailQueueDelivered()
{
    m_progress.appendLine(DeliveryLog::kMailQueueDelivered);
    m_progress.edit().secondaryTask = DeliveryLog::kMailQueueDelivered;
    m_progress.setMain(100, 100);
    m_progress.setSecondary(100, 100);
    m_progress.flush();
    if (m_client.IsConnected())
        m_client.Disconnect();
}

bool DeliveryRun::sktDeliverMail_SendProgress(qint32, qint32)
{
    return false;
}

void DeliveryRun::sktDeliverMail_Error()
{
    if (m_closed)
        return;
    const qint32 code = m_client.LastErrorCode();
    const bool lost = code == SocketErrorCode::LostConnection;
    if (!sessionLive()) {
        if (lost)
            m_progress.appendLine(DeliveryLog::kDisconnected);
        else
            logSocketError(code);
        return;
    }
    m_sessionEnded = true;
    m_waitingForDrain = false;
    if (lost) {
        m_progress.appendLine(DeliveryLog::kDisconnected);
        DeliveryDisplay &display = m_progress.edit();
        display.primaryTask = DeliveryLog::kDisconnected;
        display.secondaryTask.clear();
        m_progress.setMain(0, 100);
        m_progress.setSecondary(0, 100);
    }
    logUnanswered();
    if (m_state == State::Stopping) {
        finishStopping(code);
        return;
    }
    if (!lost) {
        DisconnectAndSetStatusForUnset(DeliveryLog::socketError(code), kServerError, m_client.LastErrorReason());
        return;
    }
    if (xThreadNextSet) {
        // The rest of the set is still being built: it ends with the record
        // in hand, and its messages count among those not sent.
        xThreadNextSet->EndSetEarly = true;
        m_poll.start();
        m_progress.flush();
        return;
    }
    lostConnection();
}

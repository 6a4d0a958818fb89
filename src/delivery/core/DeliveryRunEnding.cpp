// SPDX-License-Identifier: GPL-3.0-or-later
// How a delivery run ends: the words of what it still held, the sheet idle
// or closed.
#include "delivery/core/DeliveryRun.h"

#include "delivery/core/DeliveryLog.h"
#include "delivery/core/DeliveryWords.h"
#include "platform/net/SocketErrorCodes.h"

#include <QSet>

using namespace DeliveryWords;

void DeliveryRun::DisconnectAndSetStatusForUnset(const QString &text, const std::optional<QString> &word,
                                                 const QString &reason)
{
    m_progress.appendLine(text);
    if (!reason.isEmpty())
        m_progress.appendLine(reason);
    if (m_client.IsConnected()) {
        m_progress.appendLine(DeliveryLog::kDisconnecting);
        m_state = State::Stopping;
        m_stopKind = StopKind::EndWithWord;
        m_endWord = word;
        if (xThreadNextSet)
            xThreadNextSet->EndSetEarly = true;
        m_progress.flush();
        m_client.Disconnect();
        return;
    }
    finishIdle(word);
}

void DeliveryRun::finishIdle(const std::optional<QString> &word)
{
    // Deliver comes here too, before its run begins; its journal is for
    // the run, not for that.
    const bool runEnds = m_state != State::Idle;
    // Whatever the run still held was not delivered: with a word, its
    // records get it, even those with another address already accepted.
    QList<EmailMessagePtr> pending = m_client.Messages() + unqueued() + asEmail(releaseThread());
    if (word && runEnds)
        giveWord(pending, *word);
    m_poll.stop();
    m_pause.stop();
    DisconnectFromCancelButton = false;
    m_client.DeleteAllMessages();
    was_modified = true;
    if (word)
        m_records.giveUnsetWord(*word);

    DeliveryDisplay &display = m_progress.edit();
    display.primaryTask = kNone;
    display.secondaryTask = kNone;
    display.timeRemaining = QStringLiteral("--");
    display.busy = false;
    display.deliverEnabled = true;
    display.cancelCaption = kDone;
    display.cancelEnabled = true;
    display.completionPercent = QStringLiteral("0%");
    m_time.stop();
    m_progress.setMainValue(0);
    m_progress.setMainMaximum(100);
    m_progress.setSecondary(0, 100);
    m_view.resetDeliveryEnginePositions();
    resetSet();
    m_state = State::Idle;
    m_progress.stopTicking();
    m_progress.flush();
    m_journalStop = false;
    if (runEnds)
        finishJournal();
}

void DeliveryRun::lostConnection()
{
    const qint64 unsent = qint64(TotalMessagesThisGroup - TotalMessagesThisGroupSent);
    if (unsent <= 0) {
        RequestDeliverNextSet();
        return;
    }
    // Every message of the set neither accepted nor refused, including one
    // whose data went out without an answer, was not delivered as far as
    // anyone can tell.
    const QList<EmailMessagePtr> pending = m_client.Messages() + unqueued();
    m_progress.appendLine(DeliveryLog::failedToSend(unsent, !pending.isEmpty()));
    giveWord(pending, kConnectionError);
    if (!pending.isEmpty())
        m_client.DeleteAllMessages();
    RequestDeliverNextSet();
}

void DeliveryRun::logUnanswered()
{
    // The status word stays that of a message not sent; the line tells the
    // user which of them may have arrived, before the run is started again.
    for (const EmailMessagePtr &message : m_client.UnansweredMessages()) {
        if (message)
            m_progress.appendLine(DeliveryLog::noAnswerAfterData(message->ToAddress()));
    }
}

void DeliveryRun::logSocketError(int code)
{
    m_progress.appendLine(DeliveryLog::socketError(code));
    if (const QString reason = m_client.LastErrorReason(); !reason.isEmpty())
        m_progress.appendLine(reason);
}

void DeliveryRun::finishStopping(int code)
{
    if (code != SocketErrorCode::LostConnection)
        logSocketError(code);
    if (m_stopKind == StopKind::EndWithWord) {
        // Stopped for its journal, the records not reached keep their
        // status; one whose message went out without an answer may have it.
        if (m_journalStop)
            giveWord(m_client.UnansweredMessages(), kConnectionError);
        finishIdle(m_endWord);
        return;
    }
    cancelRun();
    closeSheet();
}

void DeliveryRun::cancelRun()
{
    // A message whose data went out and whose answer never came may or may
    // not have arrived; the rest never left.
    const QList<EmailMessagePtr> unanswered = m_client.UnansweredMessages();
    giveWord(unanswered, kConnectionError);
    const QSet<const EmailMessage *> answeredNot = [&] {
        QSet<const EmailMessage *> set;
        for (const EmailMessagePtr &message : unanswered)
            set.insert(message.get());
        return set;
    }();
    QList<EmailMessagePtr> withdrawn;
    for (const EmailMessagePtr &message : m_client.Messages()) {
        if (!answeredNot.contains(message.get()))
            withdrawn.append(message);
    }
    withdrawn += unqueued() + asEmail(releaseThread());
    giveWord(withdrawn, kCancelled);
    m_client.DeleteAllMessages();
    m_unqueued.clear();
    DisconnectAndSetStatusForUnset(DeliveryLog::kCancelledDelivery, kCancelled);
}

QList<DeliveryMessagePtr> DeliveryRun::releaseThread()
{
    if (!xThreadNextSet)
        return {};
    xThreadNextSet->KillAndWait();
    QList<DeliveryMessagePtr> messages = std::exchange(xThreadNextSet->Messages, {});
    if (m_serving)
        m_retired = std::move(xThreadNextSet);
    else
        xThreadNextSet.reset();
    return messages;
}

void DeliveryRun::giveWord(const QList<EmailMessagePtr> &messages, const QString &word)
{
    for (const EmailMessagePtr &message : messages) {
        if (message && m_records.failed(*message, word))
            was_modified = true;
    }
}

QList<EmailMessagePtr> DeliveryRun::unqueued() const
{
    return asEmail(m_unqueued);
}

QList<EmailMessagePtr> DeliveryRun::asEmail(const QList<DeliveryMessagePtr> &messages)
{
    return QList<EmailMessagePtr>(messages.cbegin(), messages.cend());
}

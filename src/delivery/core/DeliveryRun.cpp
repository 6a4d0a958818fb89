// SPDX-License-Identifier: GPL-3.0-or-later
#include "delivery/core/DeliveryRun.h"

#include "delivery/core/DeliveryFormulas.h"
#include "delivery/core/DeliveryLog.h"
#include "files/TextFiles.h"
#include "platform/net/SocketErrorCodes.h"
#include "platform/system/FWErrors.h"

#include <QElapsedTimer>
#include <QSet>

#include <chrono>
#include <limits>

namespace {

const QString kNone = QStringLiteral("None");
const QString kReady = QStringLiteral("Ready");
const QString kServerError = QStringLiteral("Server Error");
const QString kCancelled = QStringLiteral("Cancelled");
const QString kConnectionError = QStringLiteral("Connection Error");
const QString kDone = QStringLiteral("Done");
const QString kStop = QStringLiteral("Stop");
const QString kDeliveringMail = QStringLiteral("Delivering Mail...");
const QString kSendingMessage = QStringLiteral("Sending Message...");

qint64 steadyTicks()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count() * 60 / 1'000'000;
}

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

QList<EmailMessagePtr> asEmail(const QList<DeliveryMessagePtr> &messages)
{
    return QList<EmailMessagePtr>(messages.cbegin(), messages.cend());
}

} // namespace

DeliveryRun::DeliveryRun(DeliveryView &view, DeliveryClient &client, QMAddressListRef recipients,
                         QMAddressListRef senders, QObject *parent)
    : QObject(parent)
    , ticks(&steadyTicks)
    , m_view(view)
    , m_client(client)
    , xRecipListRef(recipients)
    , xSendListRef(std::move(senders))
    , m_records(std::move(recipients))
    , m_progress(view)
{
    // Never polls: the batch thread's wake-ups, and the events that let a
    // waiting step go, start it for one early tick.
    m_poll.setParent(this);
    m_poll.setObjectName(QStringLiteral("tmrCheckThreadFinished"));
    m_poll.setSingleShot(true);
    connect(&m_poll, &QTimer::timeout, this, &DeliveryRun::tmrCheckThreadFinished_Action);
    m_pause.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, &DeliveryRun::tmrDeliverMailWaitNextBatch_Action);
    m_time.setInterval(500);
    connect(&m_time, &QTimer::timeout, this, &DeliveryRun::tmrUpdateTime_Action);
    m_journalFlush.setInterval(kJournalFlushMilliseconds);
    connect(&m_journalFlush, &QTimer::timeout, this, &DeliveryRun::tmrFlushJournal_Action);

    connect(&client, &DeliveryClient::ConnectionEstablished, this, &DeliveryRun::sktDeliverMail_ConnectionEstablished);
    connect(&client, &DeliveryClient::MessageSent, this, &DeliveryRun::sktDeliverMail_MessageSent);
    connect(&client, &DeliveryClient::ServerError, this, &DeliveryRun::sktDeliverMail_ServerError);
    connect(&client, &DeliveryClient::MailSent, this, &DeliveryRun::sktDeliverMail_MailSent);
    connect(&client, &DeliveryClient::SendProgress, this, &DeliveryRun::sktDeliverMail_SendProgress);
    connect(&client, &DeliveryClient::Error, this, &DeliveryRun::sktDeliverMail_Error);
}

DeliveryRun::~DeliveryRun() = default;

void DeliveryRun::countChosenRecipients()
{
    TotalMessageCount = double(m_records.chosenCount());
    m_progress.edit().totalMessages = QString::number(qint64(TotalMessageCount));
    m_progress.flush();
}

void DeliveryRun::refuseDelivery(const QStringList &reasons)
{
    m_progress.appendLines(reasons);
    m_progress.edit().deliverEnabled = false;
    m_progress.flush();
}

// --- Starting and stopping -------------------------------------------------

void DeliveryRun::Deliver()
{
    if (m_closed || m_state != State::Idle || !m_progress.display().deliverEnabled)
        return;
    m_view.deliveryStarted(FWDate());
    m_progress.clearLog();
    // Records whose every address was accepted from this sheet keep "Sent"
    // and are not taken again; "Total Messages" counts the others.
    TotalMessageCount = double(m_records.prepareRun());
    m_acceptedAtStart = m_records.acceptedParts();
    was_modified = true;
    m_progress.edit().totalMessages = QString::number(qint64(TotalMessageCount));
    DisconnectAndSetStatusForUnset(DeliveryLog::kConfiguring, kReady);

    DeliveryDisplay &display = m_progress.edit();
    display.deliverEnabled = false;
    TotalMessagesActuallySent = 0;
    display.sentMessages = QStringLiteral("0");
    MailingStartedTicks = double(ticks());
    m_time.start();
    display.cancelCaption = kStop;
    display.busy = true;
    m_nextRecord = 0;
    m_progress.startTicking();
    beginJournal();
    DeliverNextSet();
}

void DeliveryRun::setJournalTarget(const QString &documentPath, qint32 listNumber)
{
    m_journalDocument = documentPath;
    m_journalListNumber = listNumber;
}

void DeliveryRun::beginJournal()
{
    if (m_journalDocument.isEmpty() || !m_journal.begin(m_journalDocument))
        return;
    m_records.journalTo(&m_journal, m_journalListNumber);
    m_journalFlush.start();
}

void DeliveryRun::finishJournal()
{
    // The run's words are in the window now; saving is the user's choice.
    m_journalFlush.stop();
    m_records.journalTo(nullptr, 0);
    m_journal.finish();
}

void DeliveryRun::tmrFlushJournal_Action()
{
    m_journal.flush();
}

void DeliveryRun::Stop()
{
    if (m_closed || m_state == State::Stopping)
        return;
    if (m_client.IsConnected()) {
        // The messages not yet on the wire are withdrawn; one whose data
        // went out keeps its chance of an answer.
        DisconnectFromCancelButton = true;
        m_progress.edit().cancelEnabled = false;
        m_state = State::Stopping;
        m_stopKind = StopKind::Cancel;
        if (xThreadNextSet) {
            xThreadNextSet->AskedToStop = true;
            m_waitingForDrain = false;
            m_poll.start();
        }
        m_progress.flush();
        m_client.DisconnectGracefully();
    } else if (xThreadNextSet) {
        m_progress.edit().cancelEnabled = false;
        xThreadNextSet->AskedToStop = true;
        m_state = State::Stopping;
        m_stopKind = StopKind::Close;
        m_waitingForDrain = false;
        m_poll.start();
        m_progress.flush();
    } else {
        closeSheet();
    }
}

bool DeliveryRun::CancelClose(bool quitting)
{
    if (m_closed)
        return false;
    if (m_client.IsConnected()) {
        // The sheet goes now: its words are written before it does.
        m_state = State::Stopping;
        m_stopKind = StopKind::Cancel;
        DisconnectFromCancelButton = true;
        m_client.Disconnect();
        cancelRun();
        Closed();
        return false;
    }
    if (xThreadNextSet) {
        if (!quitting) {
            m_view.beep();
            return true;
        }
        // Quitting never loops on a refusal: the thread stops at its next
        // yield point and is waited for.
        xThreadNextSet->AskedToStop = true;
        releaseThread();
    }
    Closed();
    return false;
}

void DeliveryRun::Closed()
{
    if (m_closed && !xThreadNextSet)
        return;
    m_closed = true;
    m_poll.stop();
    m_pause.stop();
    m_time.stop();
    m_progress.stopTicking();
    releaseThread();
    finishJournal();
}

void DeliveryRun::closeSheet()
{
    m_progress.flush();
    Closed();
    m_view.closeSheet();
}

Failure DeliveryRun::SaveLog(const FolderItem &file)
{
    m_progress.flush();
    return FolderItemExtension::SaveInfoToFileTVX(
        file, TaggedText{DeliveryLog::fileBytes(m_progress.lines()), TextEncoding::utf8()});
}

// --- Sets --------------------------------------------------------------------

void DeliveryRun::resetSet()
{
    m_sessionStarted = false;
    m_sessionEnded = false;
    m_setBuilt = false;
    m_clientDrained = false;
    m_waitingForDrain = false;
    m_setExpected = 0;
    m_queuedBytes = 0;
    m_unqueued.clear();
    TotalMessagesThisGroup = 0;
    TotalMessagesThisGroupSent = 0;
}

void DeliveryRun::DeliverNextSet()
{
    // Before the first set goes out, the words kept from an earlier run of
    // the sheet are in the journal's file.
    m_journal.flush();
    if (xThreadNextSet) {
        // Never in the run's own order; the held thread ends before it goes.
        m_view.beep();
        releaseThread();
    }
    resetSet();
    const DeliverySetting limit = m_view.recordsPerConnection();
    auto thread = makeWorker<ThreadDeliverNextSet>();
    thread->iMaxCountAtOnce = DeliveryFormulas::recordLimit(limit.enabled, limit.text, xRecipListRef->Records.size());
    thread->xRecipListRef = xRecipListRef;
    thread->xSendListRef = xSendListRef;
    thread->FirstRecord = m_nextRecord;
    thread->StepMessages = std::max<qsizetype>(stepMessages, 1);
    thread->StepBytes = stepBytes;
    thread->AcceptedParts = m_acceptedAtStart;
    m_setExpected = m_records.expectedMessages(m_nextRecord, thread->iMaxCountAtOnce);
    thread->setWake(this, [this] { m_poll.start(); });
    xThreadNextSet = std::move(thread);
    m_state = State::Building;
    xThreadNextSet->start();
    m_progress.flush();
}

void DeliveryRun::RequestDeliverNextSet()
{
    // A set has ended: what it gave reaches the journal's file now.
    m_journal.flush();
    resetSet();
    const DeliverySetting pause = m_view.pauseBetweenSets();
    if (!pause.enabled) {
        DeliverNextSet();
        return;
    }
    const qint64 seconds = DeliveryFormulas::leadingInteger(pause.text);
    m_pauseLeftMs = DeliveryFormulas::pauseMilliseconds(seconds);
    DeliveryDisplay &display = m_progress.edit();
    display.primaryTask = DeliveryLog::pausing(seconds);
    display.secondaryTask = kNone;
    m_progress.setMainValue(0);
    m_progress.setMainMaximum(0);
    m_progress.setSecondary(0, 0);
    m_progress.appendLine(display.primaryTask);
    m_state = State::Pausing;
    armPauseStep();
    m_progress.flush();
}

void DeliveryRun::armPauseStep()
{
    // A timer holds at most 2^31 - 1 milliseconds; a longer pause is waited
    // out in steps.
    m_pauseStepMs = int(std::min<qint64>(m_pauseLeftMs, std::numeric_limits<int>::max()));
    m_pause.start(m_pauseStepMs);
}

void DeliveryRun::tmrDeliverMailWaitNextBatch_Action()
{
    m_pause.stop();
    if (m_closed || m_state != State::Pausing)
        return;
    m_pauseLeftMs -= m_pauseStepMs;
    if (m_pauseLeftMs > 0) {
        armPauseStep();
        return;
    }
    DeliverNextSet();
}

void DeliveryRun::tmrUpdateTime_Action()
{
    const double elapsed = double(ticks() - qint64(MailingStartedTicks)) / 60.0;
    const FWDate now;
    DeliveryDisplay &display = m_progress.edit();
    display.timeElapsed = DeliveryFormulas::elapsedText(elapsed, now);
    display.timeRemaining =
        DeliveryFormulas::remainingText(elapsed, TotalMessageCount, TotalMessagesActuallySent, now);
}

// --- Serving the batch thread --------------------------------------------------

void DeliveryRun::tmrCheckThreadFinished_Action()
{
    // A request the builder makes again at once is served in the same tick,
    // for a few milliseconds, rather than after a trip of its wake-up through
    // the event loop; the tick never waits for one.
    QElapsedTimer serving;
    serving.start();
    for (;;) {
        if (!xThreadNextSet) {
            m_poll.stop();
            return;
        }
        ThreadDeliverNextSet &thread = *xThreadNextSet;
        // Only the owner resumes a suspended thread and an ended one stays
        // ended, so what is seen here still holds when the tick is served; a
        // running thread wakes the run again when it suspends or ends.
        const int state = thread.State();
        if (state == ThreadTVX::StateRunning)
            return;
        if (state == ThreadTVX::StateSuspended && !thread.SuspendReasonFinished
            && thread.SuspendReason == ThreadDeliverNextSet::ReasonStepReady && mustWaitForDrain()) {
            // The next step waits until the queue has room; the client's
            // events start the next tick.
            m_waitingForDrain = true;
            m_poll.stop();
            return;
        }
        if (state == ThreadTVX::StateSuspended && !thread.SuspendReasonFinished
            && thread.SuspendReason == ThreadDeliverNextSet::ReasonBuildMessage) {
            // A batch is built a message at a time, so the server's replies
            // are read between messages and the session never waits for a
            // whole batch; the thread stays suspended until it is complete.
            m_serving = true;
            const bool complete = buildMessages(thread);
            m_serving = false;
            m_retired.reset();
            if (xThreadNextSet.get() != &thread)
                return;
            if (!complete) {
                continueBatch();
                return;
            }
        }
        m_serving = true;
        const ThreadTVX::TickResult result = thread.serveTick([this](int reason) { serveThread(reason); });
        m_serving = false;
        m_retired.reset();
        if (result == ThreadTVX::TickResult::Ended && xThreadNextSet.get() == &thread) {
            m_poll.stop();
            const QStringList alerts = thread.takeAlerts();
            endOfSet();
            m_view.showAlerts(alerts);
            return;
        }
        const bool building = m_state == State::Building || m_state == State::Sending;
        if (result != ThreadTVX::TickResult::Served || xThreadNextSet.get() != &thread || !building
            || serving.elapsed() >= kServeMilliseconds || !thread.hasNextRequest())
            return;
    }
}

void DeliveryRun::continueBatch()
{
    // The rest of the batch comes after the event loop's turn. Not through
    // tmrCheckThreadFinished, which only the builder's wake-ups start: this
    // is the main thread's own work going on, not a look at the builder.
    if (m_batchContinues)
        return;
    m_batchContinues = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_batchContinues = false;
            tmrCheckThreadFinished_Action();
        },
        Qt::QueuedConnection);
}

void DeliveryRun::serveThread(int reason)
{
    ThreadDeliverNextSet &thread = *xThreadNextSet;
    switch (reason) {
    case ThreadTVX::ReasonGUIUpdate:
        // While the set's session is open the page follows the sending.
        if (m_state == State::Building) {
            m_progress.setMain(thread.ProgressValue, thread.ProgressMaximum);
            m_progress.setSecondary(thread.SecondaryProgressValue, thread.SecondaryProgressMaximum);
            m_progress.edit().primaryTask = thread.LastMajorStatus;
            m_progress.edit().secondaryTask = thread.LastMinorStatus;
        }
        takeThreadLog(thread);
        break;
    case ThreadDeliverNextSet::ReasonBuildMessage:
        break; // answered by the slices before the thread is resumed
    case ThreadDeliverNextSet::ReasonStepReady:
        takeThreadLog(thread);
        queueStep(std::exchange(thread.Messages, {}));
        break;
    default:
        break;
    }
}

bool DeliveryRun::buildMessages(ThreadDeliverNextSet &thread)
{
    // A message built here waits for the thread, which shapes it and may
    // hand over a step with it.
    bool builtAhead = false;
    bool builtNow = false;
    QList<ThreadDeliverNextSet::Request> &requests = thread.Requests;
    for (qsizetype index = 0; index < requests.size(); ++index) {
        ThreadDeliverNextSet::Request &request = requests[index];
        if (request.Served) {
            builtAhead = builtAhead || request.Message;
            continue;
        }
        if (builtNow)
            return false;
        if (m_state == State::Stopping) {
            request.Served = true; // nothing of the set goes out any more
            continue;
        }
        QString failure;
        try {
            QMEMailMessage built = m_view.buildMessage(*request.Record, request.EMail);
            request.Message = std::make_shared<DeliveryMessage>(std::move(built), request.Part);
            request.Served = true;
            builtAhead = true;
            builtNow = true;
            continue;
        } catch (const FWException &error) {
            failure = error.message();
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        // The failure line must not pass a step that the messages before it
        // may still fill: the thread takes those first and asks again.
        if (builtAhead)
            return true;
        // The record keeps "Ready" and the run goes on; the line follows the
        // record's own.
        takeThreadLog(thread);
        for (qsizetype before = 0; before <= index; ++before) {
            ThreadDeliverNextSet::Request &earlier = requests[before];
            if (!earlier.LineShown && !earlier.RecordLine.isEmpty())
                m_progress.appendLine(earlier.RecordLine);
            earlier.LineShown = true;
        }
        m_progress.appendLine(DeliveryLog::failedToCreate(request.EMail, failure));
        request.Served = true;
        builtNow = true;
    }
    return true;
}

void DeliveryRun::takeThreadLog(ThreadDeliverNextSet &thread)
{
    if (thread.xLogItems.isEmpty())
        return;
    m_progress.appendLines(thread.xLogItems);
    thread.xLogItems.clear();
}

void DeliveryRun::endOfSet()
{
    ThreadDeliverNextSet &thread = *xThreadNextSet;
    // Lines still waiting when the user stopped the thread are never shown.
    if (!thread.AskedToStop)
        takeThreadLog(thread);
    QList<DeliveryMessagePtr> rest = std::exchange(thread.Messages, {});
    const qint32 taken = thread.Taken;
    m_nextRecord = thread.NextRecord;
    xThreadNextSet.reset();
    m_setBuilt = true;

    switch (m_state) {
    case State::Stopping:
        if (m_stopKind == StopKind::Close) {
            if (m_sessionEnded) {
                // The set's connection was lost before Stop: its unsent
                // messages still get the word of a lost connection.
                giveWord(m_client.Messages() + unqueued() + asEmail(rest), kConnectionError);
                m_client.DeleteAllMessages();
            }
            closeSheet();
        } else {
            m_unqueued += rest;
        }
        return;
    case State::Building:
        if (taken == 0) {
            endOfRun();
        } else if (rest.isEmpty()) {
            // Records were taken but none of their messages could be
            // built: no connection for nothing, the next set follows.
            DeliverNextSet();
        } else {
            queueStep(std::move(rest));
        }
        return;
    case State::Sending:
        if (m_sessionEnded) {
            TotalMessagesThisGroup += double(rest.size());
            m_unqueued += rest;
            lostConnection();
        } else if (!rest.isEmpty()) {
            queueStep(std::move(rest));
        } else if (m_clientDrained) {
            mailQueueDelivered();
        }
        return;
    default:
        return;
    }
}

void DeliveryRun::endOfRun()
{
    // Nobody gets "Sent" here: a record is "Sent" only when the server took
    // its message. A record the run took without a word keeps "Ready".
    DisconnectAndSetStatusForUnset(DeliveryLog::kNoMessagesLeft, std::nullopt);
    DeliveryDisplay &display = m_progress.edit();
    display.deliverEnabled = false;
    display.cancelCaption = kDone;
    display.timeRemaining = QStringLiteral("--");
    m_time.stop();
    m_progress.flush();
}

void DeliveryRun::queueStep(QList<DeliveryMessagePtr> messages)
{
    if (messages.isEmpty())
        return;
    TotalMessagesThisGroup += double(messages.size());
    if (m_state == State::Stopping || m_sessionEnded) {
        m_unqueued += messages;
        return;
    }
    for (DeliveryMessagePtr &message : messages) {
        m_queuedBytes += message->MemoryBytes;
        m_client.AppendMessage(std::move(message));
    }
    m_clientDrained = false;
    if (!m_sessionStarted)
        startSending();
    else
        m_client.SendMail();
}

void DeliveryRun::startSending()
{
    DeliveryDisplay &display = m_progress.edit();
    display.primaryTask = DeliveryLog::kConnecting;
    m_progress.appendLine(DeliveryLog::kConnecting);
    m_progress.setMainValue(0);
    m_progress.setMainMaximum(0);
    display.secondaryTask.clear();
    m_progress.setSecondary(0, 0);
    TotalMessagesThisGroupSent = 0;
    display.cancelCaption = kStop;
    m_state = State::Sending;
    m_sessionStarted = true;
    m_progress.flush();
    m_client.SendMail();
}

// --- Ending ------------------------------------------------------------------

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
    // Whatever the run still held was not delivered: with a word, its
    // records get it, even those with another address already accepted.
    QList<EmailMessagePtr> pending = m_client.Messages() + unqueued() + asEmail(releaseThread());
    if (word && m_state != State::Idle)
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

// --- The client's events -----------------------------------------------------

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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "delivery/core/DeliveryRun.h"

#include "delivery/core/DeliveryFormulas.h"
#include "delivery/core/DeliveryLog.h"
#include "delivery/core/DeliveryWords.h"
#include "files/TextFiles.h"
#include "platform/system/FWErrors.h"

#include <QElapsedTimer>

#include <chrono>
#include <limits>

using namespace DeliveryWords;

namespace {

qint64 steadyTicks()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count() * 60 / 1'000'000;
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

    connect(&client, &DeliveryClient::ConnectionEstablished, this, &DeliveryRun::sktDeliverMail_ConnectionEstablished);
    connect(&client, &DeliveryClient::MessageDataGoingOut, this, &DeliveryRun::sktDeliverMail_MessageDataGoingOut);
    connect(&client, &DeliveryClient::MessageSent, this, &DeliveryRun::sktDeliverMail_MessageSent);
    connect(&client, &DeliveryClient::ServerError, this, &DeliveryRun::sktDeliverMail_ServerError);
    connect(&client, &DeliveryClient::MailSent, this, &DeliveryRun::sktDeliverMail_MailSent);
    connect(&client, &DeliveryClient::SendProgress, this, &DeliveryRun::sktDeliverMail_SendProgress);
    connect(&client, &DeliveryClient::Error, this, &DeliveryRun::sktDeliverMail_Error);
    m_journal.setLateFailureHandler([this](const QString &failure) { journalFailedAtEnd(failure); });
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
    // A run its journal cannot keep safe from a crash does not start, and
    // nothing has changed yet when it is refused.
    if (const Failure refused = beginJournal(); refused.failed()) {
        m_view.showAlerts({refused.text()});
        return;
    }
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
    if (m_journal.isActive()) {
        // The run is going from here: a journal that fails ends it.
        m_state = State::Building;
        m_records.journalTo(&m_journal, m_journalListNumber);
        if (!journalHolds())
            return;
    }
    DeliverNextSet();
}

void DeliveryRun::setJournalTarget(const QString &documentPath, qint32 listNumber)
{
    m_journalDocument = documentPath;
    m_journalListNumber = listNumber;
}

Failure DeliveryRun::beginJournal()
{
    m_journalBroken = false;
    if (m_journalDocument.isEmpty())
        return {};
    return m_journal.begin(m_journalDocument);
}

void DeliveryRun::finishJournal()
{
    // The run's words are in the window now; the journal keeps them until
    // the window's save has put them into the document's file.
    m_records.journalTo(nullptr, 0);
    // A journal that failed during the run has said so already.
    if (!m_journal.finish() && !std::exchange(m_journalBroken, true))
        journalFailedAtEnd(m_journal.failureText());
}

void DeliveryRun::journalFailedAtEnd(const QString &failure)
{
    // Only the window holds what the journal lacks now: a crash before a
    // save would lose whom the server took.
    m_progress.appendLines({DeliveryLog::kJournalNotWrittenAtEnd, failure});
    m_progress.flush();
}

bool DeliveryRun::journalHolds()
{
    if (m_journal.flush())
        return true;
    if (std::exchange(m_journalBroken, true))
        return false;
    // A crash from now on would lose whom the server took: nothing more
    // goes out. The words given so far stay in the window.
    m_records.journalTo(nullptr, 0);
    if (m_state == State::Idle || m_state == State::Stopping) {
        m_progress.appendLines({DeliveryLog::kJournalNotWritten, m_journal.failureText()});
        return false;
    }
    m_journalStop = true;
    DisconnectAndSetStatusForUnset(DeliveryLog::kJournalNotWritten, std::nullopt, m_journal.failureText());
    return false;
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
    if (!journalHolds())
        return;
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

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "delivery/core/DeliveryClient.h"
#include "delivery/core/DeliveryMessage.h"
#include "delivery/core/DeliveryProgress.h"
#include "delivery/core/DeliveryRecords.h"
#include "delivery/core/DeliveryView.h"
#include "delivery/core/ThreadDeliverNextSet.h"
#include "platform/filesystem/FolderItem.h"
#include "platform/system/Failure.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

// A delivery run of one sheet: Deliver takes the chosen recipient records in
// sets, a batch thread has one message built per address, each set goes out
// over one SMTP session, and the client's answers become the records'
// status words and the log. Everything runs on the main thread but the
// walk of the batch thread. DeliveryRun.cpp starts and stops runs and
// serves the batch thread, DeliveryRunEvents.cpp handles the client's
// events, DeliveryRunEnding.cpp ends a run.
//
// The run keeps an explicit state. Idle: no run (the sheet shows Deliver
// and Done). Building: the batch thread builds a set, nothing is connected.
// Sending: the set's session is open (a large set is still being built in
// steps behind it). Pausing: between sets. Stopping: Stop was pressed, or a
// reply ended the run, and the session or the thread is being wound up. An
// event of the client that does not belong to the state (a late Error after
// the run went idle) changes nothing but its log line; after the sheet has
// closed, events change nothing at all.
//
// A record becomes "Sent" only when the server accepted its message. The
// run writes nothing to the document file: the words reach it when the user
// saves. Its words go to the document's delivery journal as well
// (DeliveryJournal), which the message window removes once a save holds
// them, so that a program that dies first does not lose them: the file is
// made when the run starts (a run whose journal cannot be made, or whose
// document another run is delivering, does not start), and before a
// message's end of data goes out, the answers read so far and that message,
// as sent without an answer, are in it. A journal that stops taking lines
// stops the run before the next end of data; one that fails at the run's
// end, or whose last sync fails after it, is told in the log, which asks
// the user to save.
class DeliveryRun : public QObject
{
    Q_OBJECT

public:
    enum class State { Idle, Building, Sending, Pausing, Stopping };
    Q_ENUM(State)

    DeliveryRun(DeliveryView &view, DeliveryClient &client, QMAddressListRef recipients,
                QMAddressListRef senders, QObject *parent = nullptr);
    ~DeliveryRun() override;

    // Counts the chosen records for "Total Messages" (the sheet's
    // configuration).
    void countChosenRecipients();
    // The mailing cannot be delivered as configured (the delivery engine
    // could not load an attachment): the log names why and Deliver stays
    // off for the sheet's life.
    void refuseDelivery(const QStringList &reasons);

    // The Deliver button: resets the chosen records to "Ready" and starts the
    // first set. Refused, with the view's alert and nothing changed, when
    // the journal cannot be begun.
    void Deliver();
    // The Stop/Done button.
    void Stop();
    // Asked whether the sheet may close; true refuses (Event_CancelClose).
    // While a set is sent the run is stopped at once, the words written, and
    // the sheet may close; while a set is built the sheet refuses (and
    // beeps), unless the application quits, when the thread is stopped and
    // waited for.
    bool CancelClose(bool quitting);
    // The sheet has closed: nothing more is shown or changed.
    void Closed();

    // The document file the recipient list belongs to, and the list's
    // number among the document's address lists (from 1, in the file's
    // order): each run journals its words for that document. Without one
    // (a mailing never saved) nothing is journaled.
    void setJournalTarget(const QString &documentPath, qint32 listNumber);
    // The journaled document, and the id of its journal's run begun last
    // (empty before Deliver, or without a journal): the window that opened
    // the sheet holds that run's words.
    const QString &journalDocument() const { return m_journalDocument; }
    QString journalRunId() const { return m_journalDocument.isEmpty() ? QString() : m_journal.runId(); }

    State state() const { return m_state; }
    bool isClosed() const { return m_closed; }
    bool threadHeld() const { return bool(xThreadNextSet); }
    // A built step waits until the client's queue has room for it.
    bool stepWaitsForQueue() const { return m_waitingForDrain; }
    const DeliveryDisplay &display() const { return m_progress.display(); }
    const QStringList &logLines() const { return m_progress.lines(); }
    DeliveryProgress &progress() { return m_progress; }
    const DeliveryRecords &records() const { return m_records; }

    // The log as "Save Log..." writes it; the failure, for the sheet to
    // show, when the file does not hold it.
    Failure SaveLog(const FolderItem &file);

    // Timer actions, public so tests can fire them without waiting.
    void tmrCheckThreadFinished_Action();
    void tmrDeliverMailWaitNextBatch_Action();
    void tmrUpdateTime_Action();
    // The pause timer's current step, and whether it runs.
    int pauseStepMilliseconds() const { return m_pauseStepMs; }
    qint64 pauseLeftMilliseconds() const { return m_pauseLeftMs; }
    bool pauseRunning() const { return m_pause.isActive(); }

    double TotalMessageCount = 0;
    double TotalMessagesThisGroup = 0;
    double TotalMessagesThisGroupSent = 0;
    double TotalMessagesActuallySent = 0;
    double MailingStartedTicks = 0;
    bool DisconnectFromCancelButton = false;
    bool was_modified = false;

    // A set's messages are built and queued in steps of at most so many
    // messages (or bytes held), and no further step is built while a step's
    // worth is still waiting in the client's queue.
    qsizetype stepMessages = 1000;
    qint64 stepBytes = qint64(64) * 1024 * 1024;
    // One tick serves the builder's requests that are already waiting, for
    // at most kServeMilliseconds, then gives the event loop back. A batch of
    // messages is built one message at a time, with the event loop run
    // between them: a server reply that comes in meanwhile waits for one
    // message at most, and the session's pace is set by those waits.
    static constexpr qint64 kServeMilliseconds = 8;

    // The tick count (1/60 second) the times count in; the sheet gives it
    // the program's clock, tests a hand-driven one.
    std::function<qint64()> ticks;

private:
    enum class StopKind {
        Cancel, // Stop while a set is sent: the rest becomes "Cancelled", the sheet closes
        Close, // Stop while a set is built: the sheet closes when the thread has ended
        EndWithWord, // a reply 421 or 535: the rest gets its word, the sheet goes idle
    };

    // The six events of the client, and the word that a message's data is
    // going out.
    void sktDeliverMail_ConnectionEstablished(const QString &greeting);
    void sktDeliverMail_MessageDataGoingOut(const EmailMessagePtr &message);
    void sktDeliverMail_MessageSent(const EmailMessagePtr &message);
    void sktDeliverMail_ServerError(qint32 code, const QString &reply, const EmailMessagePtr &message);
    void sktDeliverMail_MailSent();
    bool sktDeliverMail_SendProgress(qint32 bytesSent, qint32 bytesLeft);
    void sktDeliverMail_Error();

    void DeliverNextSet();
    void RequestDeliverNextSet();
    // Logs the text (and the reason behind it, when given, on the next
    // line); with the session open, disconnects and leaves the rest to the
    // end of the session; otherwise gives the word (none: no word) to every
    // chosen record without one and returns to idle.
    void DisconnectAndSetStatusForUnset(const QString &text, const std::optional<QString> &word,
                                        const QString &reason = {});

    void serveThread(int reason);
    // Builds the batch's next message not yet built; false while some are
    // left for the next turn.
    bool buildMessages(ThreadDeliverNextSet &thread);
    // A tick once the event loop has had its turn, for the rest of a batch.
    void continueBatch();
    void takeThreadLog(ThreadDeliverNextSet &thread);
    void endOfSet();
    void endOfRun();
    void queueStep(QList<DeliveryMessagePtr> messages);
    void startSending();
    void mailQueueDelivered();
    void lostConnection();
    // The messages of the ended session whose data went out without an
    // answer: each may have been delivered.
    void logUnanswered();
    void logSocketError(int code);
    void finishStopping(int code);
    void cancelRun();
    void finishIdle(const std::optional<QString> &word);
    void closeSheet();
    void resetSet();
    void armPauseStep();
    Failure beginJournal();
    void finishJournal();
    // The journal failed once the run was over: the log says so and asks
    // for a save.
    void journalFailedAtEnd(const QString &failure);
    // Flushes the journal; false once it has stopped taking lines, when the
    // run has been stopped (or told, when already stopping).
    bool journalHolds();

    bool sessionLive() const;
    bool mustWaitForDrain() const;
    void messageLeftQueue(const EmailMessage &message);
    double setDenominator() const;
    // Kills the batch thread, waits for it, and returns the messages it had
    // built and not handed over.
    QList<DeliveryMessagePtr> releaseThread();
    // Gives the word to the records of the messages.
    void giveWord(const QList<EmailMessagePtr> &messages, const QString &word);
    QList<EmailMessagePtr> unqueued() const;
    static QList<EmailMessagePtr> asEmail(const QList<DeliveryMessagePtr> &messages);

    DeliveryView &m_view;
    DeliveryClient &m_client;
    QMAddressListRef xRecipListRef;
    QMAddressListRef xSendListRef;
    DeliveryRecords m_records;
    DeliveryProgress m_progress;
    WorkerPtr<ThreadDeliverNextSet> xThreadNextSet;
    // A thread released while it was being served, dropped after the tick.
    WorkerPtr<ThreadDeliverNextSet> m_retired;

    QTimer m_poll; // tmrCheckThreadFinished: one early tick at a time, never repeating
    QTimer m_pause; // tmrDeliverMailWaitNextBatch
    QTimer m_time; // tmrUpdateTime

    QString m_journalDocument;
    qint32 m_journalListNumber = 0;
    DeliveryJournal::Writer m_journal;
    bool m_journalBroken = false;
    // The run is being stopped because its journal failed.
    bool m_journalStop = false;

    State m_state = State::Idle;
    StopKind m_stopKind = StopKind::Cancel;
    std::optional<QString> m_endWord;
    bool m_closed = false;
    bool m_serving = false;
    bool m_batchContinues = false;

    // The run.
    qsizetype m_nextRecord = 0;
    QHash<qint32, QBitArray> m_acceptedAtStart;
    qint64 m_pauseLeftMs = 0;
    int m_pauseStepMs = 0;

    // The set.
    bool m_sessionStarted = false; // SendMail was called for it
    bool m_sessionEnded = false; // its session's Error came
    bool m_setBuilt = false; // its thread has ended
    bool m_clientDrained = false; // MailSent came while more of the set was due
    bool m_waitingForDrain = false; // a step waits for the queue to shrink
    qint64 m_setExpected = 0;
    qint64 m_queuedBytes = 0;
    // Messages of the set built but never queued (the session was gone).
    QList<DeliveryMessagePtr> m_unqueued;
};

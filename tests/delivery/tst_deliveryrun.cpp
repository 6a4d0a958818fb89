// SPDX-License-Identifier: GPL-3.0-or-later
// A delivery run against a fake SMTP client whose events the tests raise:
// the log, the status words, the sets and the ends of a run.
#include "delivery_helper.h"

#include "delivery/core/DeliveryRun.h"
#include "model/DeliveryJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

using State = DeliveryRun::State;

namespace {

// The greeting line the run is expected to log from the fake client. oneSetLog expects it right
// after "Connecting..." and before the first "Message Delivered To:" line, although that test
// raises only acceptAll.
const QString kGreetingLine = QStringLiteral("Connected: test.example ESMTP ready");

// One sheet: its view, its client and its run over a recipient list.
struct Sheet
{
    // The members are built in declaration order: view, client, list, ticks, then run. So the run
    // is made only after the view, client and list it is handed already exist. They are destroyed
    // in reverse, so the run goes before any of them. makeRecipients gets the indexes of records
    // left unchosen; setLimits passes {2} and expects the second record to keep "Imported".
    explicit Sheet(const QStringList &addressFields, const QSet<int> &unchosen = {})
        : list(makeRecipients(addressFields, unchosen))
        , run(std::make_unique<DeliveryRun>(view, client, list, std::make_shared<QMAddressList>()))
    {
        // The run's clock reads this sheet's ticks field at every call, so a test moves time by
        // assigning sheet.ticks. timesAndSavedLog adds 4 × 60 = 240 ticks and expects "4 seconds",
        // which is 60 ticks a second.
        run->ticks = [this] { return ticks; };
        // The chosen records are counted as soon as the run exists, before any test can call
        // Deliver.
        run->countChosenRecipients();
    }
    // Turns the set limit on with the given text. setLimits shows that an empty text or "0" gives
    // one record a set.
    void limit(const QString &text) { view.limit = {true, text}; }

    // The fake window. Tests set its limit, pause, failing addresses and uid map before Deliver,
    // and read back its starts, closes, beeps, alerts, log and shown display.
    FakeDeliveryView view;
    // The fake SMTP client. Tests raise its events (greet, accept, refuse, drained, dataOut, end)
    // and read its queue, calls and session count.
    FakeDeliveryClient client;
    QMAddressListRef list;
    // Time as the run sees it, starting at 0. Only timesAndSavedLog moves it.
    qint64 ticks = 0;
    // Held by pointer so it can be built last, after the references it takes are valid.
    std::unique_ptr<DeliveryRun> run;
};

// Watches the run's tmrCheckThreadFinished: the batch thread's wake-ups
// start it for one tick each, so it never keeps running after a tick as a
// polling timer would.
struct CheckTimerWatch
{
    // The timer is looked up by object name. If it is not found, timer stays null and
    // servedOnWakeUpsOnly returns false, so the test fails instead of crashing. The lambda uses
    // timer as its context, so it is disconnected when that timer is destroyed.
    explicit CheckTimerWatch(DeliveryRun &run)
        : timer(run.findChild<QTimer *>(QStringLiteral("tmrCheckThreadFinished")))
    {
        if (timer)
            QObject::connect(timer, &QTimer::timeout, timer, [this] {
                ++ticks;
                // A single-shot QTimer is already inactive when timeout is emitted, while a
                // repeating one is still active. So each tick counted here is a tick after which
                // the timer kept running.
                if (timer->isActive())
                    ++ticksStillRunning;
            });
    }
    // True only when the timer was found, fired at least once, and never fired while still active.
    bool servedOnWakeUpsOnly() const { return timer && ticks > 0 && ticksStillRunning == 0; }

    QTimer *timer;
    int ticks = 0;
    int ticksStillRunning = 0;
};

// QStringList::filter matches a substring, case-sensitive, so this keeps every "Created message(s)
// for ..." line wherever it stands in the log.
QStringList createdLines(const QStringList &log)
{
    return log.filter(QStringLiteral("Created message(s) for "));
}

// The document's journal as "list number, list name, index, address: word"
// lines, followed by ", no answer to <To>" for a message sent without an
// answer; "(none)" when it has none.
QStringList journalOf(const QString &document)
{
    // An empty optional means no journal could be read for the document. A journal with no entries
    // gives an empty list instead, which journalKeepsTheWordsAfterTheRunEnds uses to show the file
    // exists before the first connection.
    const std::optional<DeliveryJournal::Contents> journal = DeliveryJournal::read(document);
    if (!journal)
        return {QStringLiteral("(none)")};
    QStringList lines;
    for (const DeliveryJournal::Entry &entry : journal->entries)
        lines.append(QStringLiteral("%1, %2, %3, %4: %5")
                         .arg(entry.listNumber)
                         .arg(entry.listName)
                         .arg(entry.recordIndex)
                         .arg(entry.address, entry.word)
                     + (entry.unanswered ? QStringLiteral(", no answer to ") + entry.to : QString()));
    // Entries come out in the order the journal holds them, so tests compare them as ordered
    // lists.
    return lines;
}

// An empty file in dir, for a run's journal to be keyed on; empty when it
// could not be made.
QString emptyDocumentIn(const QTemporaryDir &dir)
{
    // Every journal test uses the same file name inside its own temporary directory.
    const QString document = dir.filePath(QStringLiteral("mailing.qmmsg"));
    QFile file(document);
    // isValid is checked first, so a directory that could not be made gives an empty string
    // without an open attempt. The QFile closes when it leaves scope, leaving a zero-length file.
    // Callers QVERIFY that the result is not empty.
    return dir.isValid() && file.open(QIODevice::WriteOnly) ? document : QString();
}

} // namespace

// Each slot named X_data supplies the rows that QtTest feeds to the slot X through QFETCH.
class TestDeliveryRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneSetLog();
    void progressOfASet();
    void refusedSecondOfThree();
    void statusWordsOfReplies_data();
    void statusWordsOfReplies();
    void refusalWithoutMessage();
    void dropWithTwoQueued_data();
    void dropWithTwoQueued();
    void repliesThatEndTheRun_data();
    void repliesThatEndTheRun();
    void socketErrors_data();
    void socketErrors();
    void lateEventsChangeOnlyTheLog();
    void stopWhileBuilding();
    void stopWhilePausing();
    void stopWhileSending();
    void closeRequests();
    void multiAddressRecords();
    void deliverAgainNeverResendsAnAcceptedAddress();
    void setLimits_data();
    void setLimits();
    void longPauseIsWaitedInSteps();
    void mergeFailureIsLoggedAndTheRunGoesOn();
    void messageOfNoRecordChangesNothing();
    void largeSetGoesOutInSteps();
    void dropWhileALargeSetIsBuilt();
    void displayIsBatched();
    void timesAndSavedLog();
    void journalKeepsTheWordsAfterTheRunEnds_data();
    void journalKeepsTheWordsAfterTheRunEnds();
    void noRunWithoutItsJournal_data();
    void noRunWithoutItsJournal();
};

// Two chosen records and no limit, so the whole run is one set, one session and one log from start
// to end.
void TestDeliveryRun::oneSetLog()
{
    Sheet sheet({QStringLiteral("ann@example.com"), QStringLiteral("bob@example.com")}, {});
    const CheckTimerWatch watch(*sheet.run);
    // Deliver resets both records to "Ready" and starts the view once before any event is
    // processed, so these checks need no waiting.
    sheet.run->Deliver();
    QCOMPARE(statuses(*sheet.list), (QStringList{QStringLiteral("Ready"), QStringLiteral("Ready")}));
    QCOMPARE(sheet.view.starts, 1);
    QCOMPARE(sheet.run->display().cancelCaption, QStringLiteral("Stop"));
    // QTRY_COMPARE spins the event loop until the set has been built and queued.
    QTRY_COMPARE(sheet.run->state(), State::Sending);
    QCOMPARE(sheet.client.queuedTo(), (QStringList{QStringLiteral("ann@example.com"), QStringLiteral("bob@example.com")}));

    sheet.client.acceptAll();
    QTRY_COMPARE(sheet.run->state(), State::Idle);
    // The second "Creating custom messages..." is the run looking for a next set. "No messages
    // left to send." is what it logs when it finds none, and the run ends there.
    QCOMPARE(sheet.run->logLines(),
             (QStringList{QStringLiteral("Configuring..."), QStringLiteral("Creating custom messages..."),
                          QStringLiteral("Created message(s) for ann@example.com"),
                          QStringLiteral("Created message(s) for bob@example.com"), QStringLiteral("Connecting..."),
                          kGreetingLine, QStringLiteral("Message Delivered To: ann@example.com"),
                          QStringLiteral("Message Delivered To: bob@example.com"), QStringLiteral("Mail Queue Delivered."),
                          QStringLiteral("Disconnected."), QStringLiteral("Creating custom messages..."),
                          QStringLiteral("No messages left to send.")}));
    QCOMPARE(statuses(*sheet.list), (QStringList{QStringLiteral("Sent"), QStringLiteral("Sent")}));
    QCOMPARE(sheet.client.sessions, 1);
    // The end of the run: Deliver stays off, the sheet can only be closed.
    QVERIFY(!sheet.run->display().deliverEnabled);
    QCOMPARE(sheet.run->display().cancelCaption, QStringLiteral("Done"));
    QCOMPARE(sheet.run->display().timeRemaining, QStringLiteral("--"));
    // The run reports the document as modified once statuses have been written.
    QVERIFY(sheet.run->was_modified);
    // The window was brought up to date at the end.
    QCOMPARE(sheet.view.log, sheet.run->logLines());
    QCOMPARE(sheet.view.shown, sheet.run->display());
    QVERIFY(sheet.view.engineResets >= 2);
    QVERIFY(watch.servedOnWakeUpsOnly());
}

// Three records in one set, so each acceptance adds a third.
void TestDeliveryRun::progressOfASet()
{
    Sheet sheet({QStringLiteral("a@example.com"), QStringLiteral("b@example.com"), QStringLiteral("c@example.com")});
    sheet.run->Deliver();
    QTRY_COMPARE(sheet.run->state(), State::Sending);
    // Connecting: both bars indeterminate.
    QCOMPARE(sheet.run->display().progressMaximum, 0);
    QCOMPARE(sheet.run->display().secondaryMaximum, 0);
    QCOMPARE(sheet.run->display().primaryTask, QStringLiteral("Connecting..."));
    // The greeting moves the primary task from "Connecting..." to delivering.
    sheet.client.greet();
    QCOMPARE(sheet.run->display().primaryTask, QStringLiteral("Delivering Mail..."));
    QCOMPARE(sheet.run->display().completionPercent, QStringLiteral("0%"));
    QList<qint32> values;
    QStringList sent;
    while (!sheet.client.queue.isEmpty()) {
        sheet.client.accept();
        values << sheet.run->display().progressValue;
        sent << sheet.run->display().sentMessages;
    }
    // The values are rounded percentages: 1/3 gives 33, 2/3 = 66.7 gives 67, and 3/3 gives 100.
    QCOMPARE(values, (QList<qint32>{33, 67, 100}));
    QCOMPARE(sent, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    QCOMPARE(sheet.run->display().completionPercent, QStringLiteral("100%"));
    QCOMPARE(sheet.run->display().secondaryMaximum, 100);
}

// The second of three messages is refused with a multi-line reply, and the run goes on to the
// third.
void TestDeliveryRun::refusedSecondOfThree()
{
    Sheet sheet({QStringLiteral("a@example.com"), QStringLiteral("b@example.com"), QStringLiteral("c@example.com")});
    sheet.run->Deliver();
    QTRY_COMPARE(sheet.run->state(), State::Sending);
    sheet.client.greet();
    sheet.client.accept();
    // Only the reply's first line reaches the log, followed by the code: "(5.1.1 no such user:
    // 550)".
    sheet.client.refuse(550, QStringLiteral("5.1.1 no such user\r\nmore words"));
    // Right after the refusal, the test expects progressValue to read 0.
    QCOMPARE(sheet.run->display().progressValue, 0);
    sheet.client.accept();
    // drained marks the queue as done, which ends the set and lets the run look for the next one.
    sheet.client.drained();
    QTRY_COMPARE(sheet.run->state(), State::Idle);
    const QStringList log = sheet.run->logLines();
    QVERIFY(log.contains(QStringLiteral("Server Error During Send To: b@example.com (5.1.1 no such user: 550)")));
    const qsizetype disconnected = log.indexOf(QStringLiteral("Disconnected."));
    // Read from one line before "Disconnected.", the four lines show the queue finished, the
    // session closed, and one refused message counted as failed and skipped. This ends in
    // "Skipped." with one dot, while the dropped-connection case ends in "Skipped...".
    QCOMPARE(log.mid(disconnected - 1, 4),
             (QStringList{QStringLiteral("Mail Queue Delivered."), QStringLiteral("Disconnected."),
                          QStringLiteral("Failed to send 1 message(s). Skipped."),
                          QStringLiteral("Creating custom messages...")}));
    QCOMPARE(statuses(*sheet.list),
             (QStringList{QStringLiteral("Sent"), QStringLiteral("Bounced"), QStringLiteral("Sent")}));
    // Clearing the client's queue is allowed here only if nothing was left in it.
    QVERIFY(!sheet.client.calls.contains(QStringLiteral("DeleteAllMessages")) || sheet.client.queue.isEmpty());
}

void TestDeliveryRun::statusWordsOfReplies_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("word");
    // addRow uses the reply code as the row name. Four codes map to "Bounced".
    for (int code : {450, 550, 551, 552})
        QTest::addRow("%d", code) << code << QStringLiteral("Bounced");
    QTest::newRow("521") << 521 << QStringLiteral("Protocol Error");
    QTest::newRow("530") << 530 << QStringLiteral("Relay Denied");
    // Both 554 and the 451 below map to "Server Error".
    QTest::newRow("553") << 553 << QStringLiteral("Invalid E-Mail");
    QTest::newRow("554") << 554 << QStringLiteral("Server Error");
    QTest::newRow("451") << 451 << QStringLiteral("Server Error");
}

// One record, one message, refused with each code in turn.
void TestDeliveryRun::statusWordsOfReplies()
{
    QFETCH(int, code);
    QFETCH(QString, word);
    Sheet sheet({QStringLiteral("a@example.com")});
    sheet.run->Deliver();
    QTRY_COMPARE(sheet.run->state(), State::Sending);
    sheet.client.greet();
    sheet.client.refuse(code, QStringLiteral("refused"));
    // The word is written at once, during the refusal event, with no wait.
    QCOMPARE(sheet.list->Records.at(0)->Status, word);
    // The flag marks a word set during this mailing. refusalWithoutMessage checks that it stays
    // unset when a refusal names no message.
    QVERIFY(sheet.list->Records.at(0)->HasSetStatusThisMailing);
    // A refusal alone never ends the run.
    QCOMPARE(sheet.run->state(), State::Sending);
}

// A refusal of the session that names no message is logged only: the record keeps "Ready" and gets
// no word this mailing.
void TestDeliveryRun::refusalWithoutMessage()
{
    Sheet sheet({QStringLiteral("a@example.com")});
    sheet.run->Deliver();
    QTRY_COMPARE(sheet.run->state(), State::Sending);
    sheet.client.greet();
    sheet.client.refuseSession(550, QStringLiteral("not here\nsecond line"));
    // As with message refusals, only the first line of the reply is kept: "not here" with "(550)".
    QCOMPARE(sheet.run->logLines().last(), QStringLiteral("Server Error: not here (550)"));
    QCOMPARE(sheet.list->Records.at(0)->Status, QStringLiteral("Ready"));
    QVERIFY(!sheet.list->Records.at(0)->HasSetStatusThisMailing);
}

// Two rows, differing in whether b's data left before the connection dropped.
void TestDeliveryRun::dropWithTwoQueued_data()
{
    QTest::addColumn<bool>("dataOut"); // b's data went out before the drop
    QTest::addColumn<QStringList>("tail");
    // The count is 2 because b and c are both unsent.
    const QString failed = QStringLiteral("Failed to send 2 message(s). Skipped...");
    QTest::newRow("nothing of b out") << false << QStringList{QStringLiteral("Disconnected."), failed};
    // b may have arrived: the log says so, and its word stays that of the
    // lost connection.
    QTest::newRow("b's data out, no answer")
        << true
        << QStringList{QStringLiteral("Disconnected."),
                       QStringLiteral("No answer after the message was sent to: b@example.com"), failed};
}

// a is accepted, then the connection ends with the code these tests use for a lost connection.
void TestDeliveryRun::dropWithTwoQueued()
{
    // The server goes away after the first of three: the other two were not
    // delivered as far as anyone knows, and no set takes them again.
    QFETCH(bool, dataOut);
    QFETCH(QStringList, tail);
    Sheet sheet({QStringLiteral("a@example.com"), QStringLiteral("b@example.com"), QStringLiteral("c@example.com")});
    sheet.run->Deliver();
    QTRY_COMPARE(sheet.run->state(), State::Sending);
    sheet.client.greet();
    sheet.client.accept();
    if (dataOut)
        sheet.client.unanswered = {sheet.client.queue.first()};
    // The drop logs "Disconnected.", optionally the no-answer line for b, then the failure count
    // of 2 (b and c).
    sheet.client.end(102);
    const QStringList log = sheet.run->logLines();
    QCOMPARE(log.mid(log.size() - tail.size()), tail);
    // The run asks the client to delete everything still queued, and the queue is empty after.
    QVERIFY(sheet.client.calls.contains(QStringLiteral("DeleteAllMessages")));
    QVERIFY(sheet.client.queue.isEmpty());
    QCOMPARE(statuses(*sheet.list),
             (QStringList{QStringLiteral("Sent"), QStringLiteral("Connection Error"), QStringLiteral("Connection Error")}));
    // The next set finds nothing left.
    QTRY_COMPARE(sheet.run->state(), State::Idle);
    QCOMPARE(sheet.client.sessions, 1);
    QCOMPARE(sheet.run->logLines().last(), QStringLiteral("No messages left to send."));
}

// One row refuses a message, the other refuses the session at the login.
void TestDeliveryRun::repliesThatEndTheRun_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("withMessage");
    QTest::addColumn<QString>("word");
    QTest::newRow("421 for a message") << 421 << true << QStringLiteral("Service Unavailable");
    QTest::newRow("535 at the login") << 535 << false << QStringLiteral("Authentication Failed");
}

// With a limit of 2 over 5 records, the sets are {a, b}, {c, d} and {e}.
void TestDeliveryRun::repliesThatEndTheRun()
{
    // Sets of 2 over 5 records: the run ends in the second set. Records
    // already "Sent" keep it; the rest, attempted or not, get the word.
    QFETCH(int, code);
    QFETCH(bool, withMessage);
    QFETCH(QString, word);
    Sheet sheet({QStringLiteral("a@example.com"), QStringLiteral("b@example.com"), QStringLiteral("c@example.com"),
                 QStringLiteral("d@example.com"), QStringLiteral("e@example.com")});
    sheet.limit(QStringLiteral("2"));
    sheet.run->Deliver();
    QTRY_COMPARE(sheet.run->state(), State::Sending);
    // The whole first set is accepted, including its greeting.
    sheet.client.acceptAll();
    // The second set opens a second session.
    QTRY_COMPARE(sheet.client.sessions, 2);
    QTRY_COMPARE(sheet.run->state(), State::Sending);
    sheet.client.greet();
    if (withMessage)
        sheet.client.refuse(code, QStringLiteral("4.3.0 closing"));
    else
        sheet.client.refuseSession(code, QStringLiteral("5.7.8 credentials invalid"));
    // The run moves to Stopping during the refusal event itself and asks the client for
    // Disconnect, not DisconnectGracefully.
    QCOMPARE(sheet.run->state(), State::Stopping);
    QVERIFY(sheet.client.calls.contains(QStringLiteral("Disconnect")));
    QStringList log = sheet.run->logLines();
    // The log ends with the word, then "Disconnecting...".
    QCOMPARE(log.mid(log.size() - 2), (QStringList{word, QStringLiteral("Disconnecting...")}));

    QTRY_COMPARE(sheet.run->state(), State::Idle);
    QCOMPARE(sheet.run->logLines().last(), QStringLiteral("Disconnected."));
    // a and b keep "Sent". c and d were in the failed set, and e was never built, yet all three
    // get the word.
    QCOMPARE(statuses(*sheet.list), (QStringList{QStringLiteral("Sent"), QStringLiteral("Sent"), word, word, word}));
    // Unlike a run that found no messages left, this ending leaves Deliver on, so the user can
    // start again.
    QVERIFY(sheet.run->display().deliverEnabled);
    QCOMPARE(sheet.run->display().cancelCaption, QStringLiteral("Done"));
    QCOMPARE(sheet.client.sessions, 2);
}

void TestDeliveryRun::socketErrors_data()
{
    // Rows vary the code, the client's own reason and whether a's data went out.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason"); // the client's
    QTest::addColumn<bool>("dataOut");   // a's data went out without an answer
    QTest::addColumn<QStringList>("tail");
    // 103 and 22 have their own words. Any other code is logged as "Socket Error: <code>".
    QTest::newRow("103") << 103 << QString() << false << QStringList{QStringLiteral("DNS Resolution Failed")};
    QTest::newRow("22") << 22 << QString() << false << QStringList{QStringLiteral("Connection Refused on Port")};
    QTest::newRow("111") << 111 << QString() << false << QStringList{QStringLiteral("Socket Error: 111")};
    // The reason follows the code's own line.
    const QString expired = QStringLiteral("The server's certificate expired on 2024-01-01T00:00:00Z.");
    QTest::newRow("111, the certificate expired")
        << 111 << expired << false << QStringList{QStringLiteral("Socket Error: 111"), expired};
    const QString refused = QStringLiteral("smtp.example.com refused the connection on port 587.");
    QTest::newRow("22, with the port") << 22 << refused << false
                                       << QStringList{QStringLiteral("Connection Refused on Port"), refused};
    const QString silent = QStringLiteral("The server did not answer within 600 seconds.");
    // With a's data out, the no-answer line for a comes before the socket error line, and the
    // client's reason comes last.
    QTest::newRow("110 after a's data") << 110 << silent << true
                                        << QStringList{
                                               QStringLiteral("No answer after the message was sent to: a@example.com"),
                                               QStringLiteral("Socket Error: 110"), silent};
}

// The client ends before any greeting, so no message was answered.
void TestDeliveryRun::socketErrors()
{
    // A connection that cannot be made ends the run; Deliver starts it over.
    QFETCH(int, code);
    QFETCH(QString, reason);
    QFETCH(bool, dataOut);
    QFETCH(QStringList, tail);
    Sheet sheet({QStringLiteral("a@example.com"), QStringLiteral("b@example.com")}, {});
    sheet.run->Deliver();
    QTRY_COMPARE(sheet.run->state(), State::Sending);
    sheet.client.lastReason = reason;
    if (dataOut)
        sheet.client.unanswered = {sheet.client.queue.first()};
    // The run reaches Idle during the end event itself, so the plain QCOMPARE on the next line
    // needs no event loop.
    sheet.client.end(code);
    QCOMPARE(sheet.run->state(), State::Idle);
    const QStringList log = sheet.run->logLines();
    QCOMPARE(log.mid(log.size() - tail.size()), tail);
    // Both records get "Server Error", even in the row where a's data went out.
    QCOMPARE(statuses(*sheet.list), (QStringList{QStringLiteral("Server Error"), QStringLiteral("Server Error")}));
    QVERIFY(sheet.run->display().deliverEnabled);
    QCOMPARE(sheet.run->display().cancelCaption, QStringLiteral("Done"));
    // The ended run shows no task and is not busy.
    QCOMPARE(sheet.run->display().primaryTask, QStringLiteral("None"));
    QVERIFY(!sheet.run->display().busy);

    // A second Deliver starts a new run: statuses go back to "Ready", and the log restarts, so its
    // first line is "Configuring..." again.
    sheet.run->Deliver();
    QCOMPARE(statuses(*sheet.list), (QStringList{QStringLiteral("Ready"), QStringLiteral("Ready")}));
    QCOMPARE(sheet.run->logLines().first(), QStringLiteral("Configuring..."));
    QTRY_COMPARE(sheet.run->state(), State::Sending);
    // Both records are queued again, since neither kept "Sent".
    QCOMPARE(sheet.client.queue.size(), 2);
}

// Once the run has ended, events that still arrive from the client add log lines but change no
// status, display or state.
void TestDeliveryRun::lateEventsChangeOnlyTheLog()
{
    Sheet sheet({QStringLiteral("a@example.com")});
    sheet.run->Deliver();
    QTRY_COMPARE(sheet.run->state(), State::Sending);
    sheet.client.end(103);
    QCOMPARE(sheet.run->state(), State::Idle);
    const QStringList words = statuses(*sheet.list);
    const DeliveryDisplay display = sheet.run->display();
    // This count is the baseline for every log change that follows.
    const qsizetype lines = sheet.run->logLines().size();

    sheet.client.end(102);
    // A message the run never queued, naming a's address and a parent record uid of 1.
    auto stray = std::make_shared<QMEMailMessage>();
    stray->AddRecipient(QStringLiteral("a@example.com"));
    stray->setParentRecordUID(1);
    Q_EMIT sheet.client.MessageSent(stray);
    // The late end and the late MessageSent each add exactly one line.
    QCOMPARE(sheet.run->logLines().mid(lines),
             (QStringList{QStringLiteral("Disconnected."), QStringLiteral("Message Delivered To: a@example.com")}));
    QCOMPARE(statuses(*sheet.list), words);
    QCOMPARE(sheet.run->display(), display);
    QCOMPARE(sheet.run->state(), State::Idle);

    // Once the sheet has closed, not even the log changes.
    sheet.run->Stop();
    QCOMPARE(sheet.view.closes, 1);
    sheet.client.end(102);
    Q_EMIT sheet.client.MessageSent(stray);
    // After the close, the same two events add nothing, so the log is still two lines past the
    // baseline.
    QCOMPARE(sheet.run->logLines().size(), lines + 2);
    QCOMPARE(statuses(*sheet.list), words);
}

// Fifty records keep the build busy long enough that the state is still Building right after
// Deliver returns.
void TestDeliveryRun::stopWhileBuilding()
{
    // Stop before the set is queued: the sheet closes once the thread has
    // ended, nothing is sent, and no record gets a word.
    QStringList addresses;
    for (int i = 0; i < 50; ++i)
        addresses << QStringLiteral("r%1@example.com").arg(i);
    Sheet sheet(addresses);
    sheet.run->Deliver();
    QCOMPARE(sheet.run->state(), State::Building);
    // A true return means the close was refused. It comes with one beep.
    QVERIFY(sheet.run->CancelClose(false)); // refused while a set is built
    QCOMPARE(sheet.view.beeps, 1);
    sheet.run->Stop();
    // Stop while building only marks the run Stopping and disables the cancel button. The sheet
    // closes later, after the batch thread ends.
    QCOMPARE(sheet.run->state(), State::Stopping);
    QVERIFY(!sheet.run->display().cancelEnabled);
    QTRY_COMPARE(sheet.view.closes, 1);
    // The thread is no longer held once the sheet has closed.
    QVERIFY(!sheet.run->threadHeld());
    QCOMPARE(sheet.client.sessions, 0);
    QVERIFY(!sheet.run->logLines().contains(QStringLiteral("Connecting...")));
    // No set was queued, so no record got a word.
    QCOMPARE(statuses(*sheet.list), QStringList(50, QStringLiteral("Ready")));
}

// A limit of 1 and a 60-second pause: the pause begins after a's set ends.
void TestDeliveryRun::stopWhilePausing()
{
    Sheet sheet({QStringLiteral("a@example.com"), QStringLiteral("b@example.com")});
    sheet.limit(QStringLiteral("1"));
    sheet.view.pause = {true, QStringLiteral("60")};
    sheet.run->Deliver();
    QTRY_COMPARE(sheet.run->state(), State::Sending);
    sheet.client.acceptAll();
    QTRY_COMPARE(sheet.run->state(), State::Pausing);
    QCOMPARE(sheet.run->logLines().last(), QStringLiteral("Pausing for 60 second(s)."));
    QCOMPARE(sheet.run->display().primaryTask, QStringLiteral("Pausing for 60 second(s)."));
    QCOMPARE(sheet.run->display().secondaryTask, QStringLiteral("None"));
    // 60 seconds × 1000 = 60,000 ms, which fits in one timer step.
    QCOMPARE(sheet.run->pauseStepMilliseconds(), 60'000);
    QVERIFY(sheet.run->pauseRunning());
    // Stop during the pause closes the sheet at once and stops the pause timer, so b is never
    // built.
    sheet.run->Stop();
    QCOMPARE(sheet.view.closes, 1);
    QVERIFY(!sheet.run->pauseRunning());
    QCOMPARE(statuses(*sheet.list), (QStringList{QStringLiteral("Sent"), QStringLiteral("Ready")}));
}

// Four records. a is accepted before Stop, b is answered during the stop, c is unanswered, and d
// never leaves.
void TestDeliveryRun::stopWhileSending()
{
    // Stop asks the client to stop gracefully: the answer to a message
    // whose data went out still sets its word, one that never came gives
    // "Connection Error", and what never left is "Cancelled".
    Sheet sheet({QStringLiteral("a@example.com"), QStringLiteral("b@example.com"), QStringLiteral("c@example.com"),
                 QStringLiteral("d@example.com")});
    sheet.run->Deliver();
    QTRY_COMPARE(sheet.run->state(), State::Sending);
    sheet.client.greet();
    sheet.client.accept();
    sheet.run->Stop();
    QCOMPARE(sheet.client.calls.last(), QStringLiteral("DisconnectGracefully"));
    QCOMPARE(sheet.run->state(), State::Stopping);
    QVERIFY(!sheet.run->display().cancelEnabled);
    sheet.run->Stop(); // a second press changes nothing
    // The count stays 1 after the second Stop.
    QCOMPARE(sheet.client.calls.count(QStringLiteral("DisconnectGracefully")), 1);
    sheet.client.accept(); // the answer the stop waited for
    // After b's acceptance, c is first in the queue. Marking it unanswered makes the coming end
    // count it as data sent without a reply.
    sheet.client.unanswered = {sheet.client.queue.first()};
    // The sheet closes on this end, not on Stop.
    sheet.client.end(102);

    QCOMPARE(sheet.view.closes, 1);
    QCOMPARE(statuses(*sheet.list), (QStringList{QStringLiteral("Sent"), QStringLiteral("Sent"),
                                                 QStringLiteral("Connection Error"), QStringLiteral("Cancelled")}));
    const QStringList log = sheet.run->logLines();
    // The no-answer line for c follows "Disconnected.", and "Cancelled Delivery" ends the log.
    QCOMPARE(log.mid(log.size() - 3),
             (QStringList{QStringLiteral("Disconnected."),
                          QStringLiteral("No answer after the message was sent to: c@example.com"),
                          QStringLiteral("Cancelled Delivery")}));
    QVERIFY(sheet.run->isClosed());
}

void TestDeliveryRun::closeRequests()
{
    // Closing the sheet while a set is sent stops the run at once; the words
    // are written before the sheet goes.
    {
        // Three records: a accepted, b's data out with no answer, c still queued.
        Sheet sheet({QStringLiteral("a@example.com"), QStringLiteral("b@example.com"), QStringLiteral("c@example.com")});
        sheet.run->Deliver();
        QTRY_COMPARE(sheet.run->state(), State::Sending);
        sheet.client.greet();
        sheet.client.accept();
        sheet.client.unanswered = {sheet.client.queue.first()};
        // A false return means the close goes ahead. The run deletes the queued messages last and
        // disconnects, and the words are written before it returns.
        QVERIFY(!sheet.run->CancelClose(false));
        QCOMPARE(sheet.client.calls.last(), QStringLiteral("DeleteAllMessages"));
        QVERIFY(sheet.client.calls.contains(QStringLiteral("Disconnect")));
        QCOMPARE(statuses(*sheet.list),
                 (QStringList{QStringLiteral("Sent"), QStringLiteral("Connection Error"), QStringLiteral("Cancelled")}));
        QVERIFY(sheet.run->isClosed());
        const qsizetype lines = sheet.run->logLines().size();
        // The client's error 102 arrives only after the close.
        QTRY_COMPARE(sheet.client.lastError, 102); // the client's Error, after the close
        // The late error changes neither c's word nor the log.
        QCOMPARE(statuses(*sheet.list).at(2), QStringLiteral("Cancelled"));
        QCOMPARE(sheet.run->logLines().size(), lines);
    }
    // A quitting application never loops on a refusal: the thread is stopped
    // and waited for.
    {
        // Twenty records, so the batch thread is still held right after Deliver.
        QStringList addresses;
        for (int i = 0; i < 20; ++i)
            addresses << QStringLiteral("r%1@example.com").arg(i);
        Sheet sheet(addresses);
        sheet.run->Deliver();
        QVERIFY(sheet.run->threadHeld());
        // With true passed in, the close is not refused and no beep is given, unlike
        // stopWhileBuilding. The thread has been stopped and waited for by the time the call
        // returns.
        QVERIFY(!sheet.run->CancelClose(true));
        QVERIFY(!sheet.run->threadHeld());
        QVERIFY(sheet.run->isClosed());
        QCOMPARE(sheet.view.beeps, 0);
    }
}

// Three records of two addresses each, with a limit of 3 records, so one set of 6 messages.
void TestDeliveryRun::multiAddressRecords()
{
    // A failure word is never replaced by "Sent" in the same mailing; among
    // failure words the later one wins.
    Sheet sheet({QStringLiteral("a1@example.com;a2@example.com"), QStringLiteral("b1@example.com;b2@example.com"),
                 QStringLiteral("c1@example.com;c2@example.com")});
    sheet.limit(QStringLiteral("3"));
    sheet.run->Deliver();
    QTRY_COMPARE(sheet.run->state(), State::Sending);
    // The created line names the record's whole field, with ";" between its addresses.
    QCOMPARE(createdLines(sheet.run->logLines()).first(),
             QStringLiteral("Created message(s) for a1@example.com;a2@example.com"));
    QCOMPARE(sheet.client.queue.size(), 6);
    sheet.client.greet();
    // a1 accepted gives "Sent". a2 refused with 550 gives "Bounced". b1 refused with 553 gives
    // "Invalid E-Mail". b2 accepted leaves "Invalid E-Mail". c1 refused with 552 gives "Bounced".
    // c2 refused with 553 gives "Invalid E-Mail".
    sheet.client.accept();
    sheet.client.refuse(550, QStringLiteral("no such user"));
    sheet.client.refuse(553, QStringLiteral("bad name"));
    sheet.client.accept();
    sheet.client.refuse(552, QStringLiteral("full"));
    sheet.client.refuse(553, QStringLiteral("bad name"));
    QCOMPARE(statuses(*sheet.list),
             (QStringList{QStringLiteral("Bounced"), QStringLiteral("Invalid E-Mail"), QStringLiteral("Invalid E-Mail")}));
    // The count is of accepted messages, a1 and b2, not of records.
    QCOMPARE(sheet.run->display().sentMessages, QStringLiteral("2"));
}

// Four records and five messages. The total counts records.
void TestDeliveryRun::deliverAgainNeverResendsAnAcceptedAddress()
{
    // Run 1: "d" and "a1" are accepted, then the run ends with a socket
    // error. Run 2 sends to a2, b and c only, and counts three records.
    Sheet sheet({QStringLiteral("d@example.com"), QStringLiteral("a1@example.com;a2@example.com"),
                 QStringLiteral("b@example.com"), QStringLiteral("c@example.com")});
    sheet.run->Deliver();
    QTRY_COMPARE(sheet.run->state(), State::Sending);
    QCOMPARE(sheet.run->display().totalMessages, QStringLiteral("4"));
    sheet.client.greet();
    sheet.client.accept();
    sheet.client.accept();
    // Socket error 111 gives "Server Error" to record a as well, even though its a1 was accepted,
    // so the record is taken up again.
    sheet.client.end(111);
    QCOMPARE(statuses(*sheet.list), (QStringList{QStringLiteral("Sent"), QStringLiteral("Server Error"),
                                                 QStringLiteral("Server Error"), QStringLiteral("Server Error")}));

    sheet.run->Deliver();
    // Only d keeps "Sent". Every other chosen record goes back to "Ready".
    QCOMPARE(statuses(*sheet.list), (QStringList{QStringLiteral("Sent"), QStringLiteral("Ready"), QStringLiteral("Ready"),
                                                 QStringLiteral("Ready")}));
    QCOMPARE(sheet.run->display().totalMessages, QStringLiteral("3"));
    QTRY_COMPARE(sheet.run->state(), State::Sending);
    // a1 is not queued again, because the run remembers accepted addresses across Deliver calls.
    QCOMPARE(sheet.client.queuedTo(),
             (QStringList{QStringLiteral("a2@example.com"), QStringLiteral("b@example.com"), QStringLiteral("c@example.com")}));
    // The log was restarted, so only this run's three created lines are left.
    QCOMPARE(createdLines(sheet.run->logLines()).size(), 3);
    sheet.client.acceptAll();
    QTRY_COMPARE(sheet.run->state(), State::Idle);
    QCOMPARE(statuses(*sheet.list), (QStringList(4, QStringLiteral("Sent"))));
}

void TestDeliveryRun::setLimits_data()
{
    // Rows set whether the limit is on, its text, and the recipients expected in each set in turn.
    QTest::addColumn<bool>("limitOn");
    QTest::addColumn<QString>("limitText");
    QTest::addColumn<QList<QStringList>>("sets");
    const QString r1 = QStringLiteral("r1@example.com"), r3 = QStringLiteral("r3@example.com"),
                  r4 = QStringLiteral("r4@example.com"), r5 = QStringLiteral("r5@example.com");
    QTest::newRow("limit 2, record 2 not chosen")
        << true << QStringLiteral("2") << QList<QStringList>{{r1, r3}, {r4, r5}};
    // With the limit on, an empty text gives one record a set, and so does "0".
    QTest::newRow("limit field empty: one record a set")
        << true << QString() << QList<QStringList>{{r1}, {r3}, {r4}, {r5}};
    QTest::newRow("limit 0: one record a set") << true << QStringLiteral("0") << QList<QStringList>{{r1}, {r3}, {r4}, {r5}};
    // With the limit off, its text is ignored and all four chosen records go in one set.
    QTest::newRow("no limit: one set") << false << QStringLiteral("2") << QList<QStringList>{{r1, r3, r4, r5}};
}

// Record 2 is unchosen, so four records are mailed.
void TestDeliveryRun::setLimits()
{
    QFETCH(bool, limitOn);
    QFETCH(QString, limitText);
    QFETCH(QList<QStringList>, sets);
    Sheet sheet({QStringLiteral("r1@example.com"), QStringLiteral("r2@example.com"), QStringLiteral("r3@example.com"),
                 QStringLiteral("r4@example.com"), QStringLiteral("r5@example.com")},
                {2});
    sheet.view.limit = {limitOn, limitText};
    const CheckTimerWatch watch(*sheet.run);
    sheet.run->Deliver();
    QList<QStringList> seen;
    for (qsizetype set = 0; set < sets.size(); ++set) {
        // Each set opens its own session. Set n is waited for as session n + 1, and then as
        // Sending.
        QTRY_COMPARE(sheet.client.sessions, int(set) + 1);
        QTRY_COMPARE(sheet.run->state(), State::Sending);
        seen << sheet.client.queuedTo();
        // Accepting all of a set lets the run start the next one.
        sheet.client.acceptAll();
    }
    QTRY_COMPARE(sheet.run->state(), State::Idle);
    QCOMPARE(seen, sets);
    QCOMPARE(sheet.client.sessions, int(sets.size()));
    // One "Creating custom messages..." per set, plus one for the last search that finds nothing.
    // Four sets give 5.
    QCOMPARE(sheet.run->logLines().count(QStringLiteral("Creating custom messages...")), sets.size() + 1);
    // The unchosen record keeps the "Imported" it had before Deliver.
    QCOMPARE(statuses(*sheet.list), (QStringList{QStringLiteral("Sent"), QStringLiteral("Imported"), QStringLiteral("Sent"),
                                                 QStringLiteral("Sent"), QStringLiteral("Sent")}));
    QVERIFY(watch.servedOnWakeUpsOnly());
}

// 3,000,000 s is 3,000,000,000 ms, beyond the 2,147,483,647 ms an int holds.
void TestDeliveryRun::longPauseIsWaitedInSteps()
{
    // 3,000,000 seconds is about 35 days: more than a timer holds.
    Sheet sheet({QStringLiteral("a@example.com"), QStringLiteral("b@example.com")});
    sheet.limit(QStringLiteral("1"));
    sheet.view.pause = {true, QStringLiteral("3000000")};
    sheet.run->Deliver();
    QTRY_COMPARE(sheet.run->state(), State::Sending);
    sheet.client.acceptAll();
    QTRY_COMPARE(sheet.run->state(), State::Pausing);
    QCOMPARE(sheet.run->logLines().last(), QStringLiteral("Pausing for 3000000 second(s)."));
    // The first step is the largest an int can hold.
    QCOMPARE(sheet.run->pauseStepMilliseconds(), std::numeric_limits<int>::max());
    // Calling the timer's action directly stands for that step running out.
    sheet.run->tmrDeliverMailWaitNextBatch_Action();
    QCOMPARE(sheet.run->state(), State::Pausing);
    // The second step is 3,000,000,000 − 2,147,483,647 = 852,516,353 ms.
    QCOMPARE(sheet.run->pauseStepMilliseconds(), int(3'000'000'000LL - std::numeric_limits<int>::max()));
    QVERIFY(sheet.run->pauseRunning());
    // The last step ends the pause: the next set is built at once, then sent.
    sheet.run->tmrDeliverMailWaitNextBatch_Action();
    QCOMPARE(sheet.run->state(), State::Building);
    QTRY_COMPARE(sheet.run->state(), State::Sending);
    QCOMPARE(sheet.client.queuedTo(), QStringList{QStringLiteral("b@example.com")});
}

// Messages for addresses in view.failing cannot be built. The failure is logged after the record's
// created line, and the record keeps "Ready".
void TestDeliveryRun::mergeFailureIsLoggedAndTheRunGoesOn()
{
    Sheet sheet({QStringLiteral("a@example.com"), QStringLiteral("broken@example.com"), QStringLiteral("c@example.com")});
    sheet.view.failing = {QStringLiteral("broken@example.com")};
    sheet.run->Deliver();
    QTRY_COMPARE(sheet.run->state(), State::Sending);
    QCOMPARE(sheet.client.queuedTo(), (QStringList{QStringLiteral("a@example.com"), QStringLiteral("c@example.com")}));
    const QStringList log = sheet.run->logLines();
    const qsizetype failure = log.indexOf(QStringLiteral(
        "Failed to create message for broken@example.com: The attachment file \"price list.pdf\" could not be read."));
    QVERIFY(failure > 0);
    QCOMPARE(log.at(failure - 1), QStringLiteral("Created message(s) for broken@example.com"));
    sheet.client.acceptAll();
    QTRY_COMPARE(sheet.run->state(), State::Idle);
    QCOMPARE(statuses(*sheet.list), (QStringList{QStringLiteral("Sent"), QStringLiteral("Ready"), QStringLiteral("Sent")}));

    // Messages are built several at a time: each failure still follows its
    // own record's line, and the records around it keep their order.
    Sheet runs({QStringLiteral("a@example.com"), QStringLiteral("broken@example.com"),
                QStringLiteral("bad@example.com;b@example.com"), QStringLiteral("c@example.com")});
    runs.view.failing = {QStringLiteral("broken@example.com"), QStringLiteral("bad@example.com")};
    runs.run->Deliver();
    QTRY_COMPARE(runs.run->state(), State::Sending);
    QCOMPARE(runs.client.queuedTo(), (QStringList{QStringLiteral("a@example.com"), QStringLiteral("b@example.com"),
                                                  QStringLiteral("c@example.com")}));
    const QString cause = QStringLiteral(": The attachment file \"price list.pdf\" could not be read.");
    // Only the created and failed lines, in log order.
    const QStringList made = runs.run->logLines().filter(QRegularExpression(QStringLiteral("^(Created|Failed)")));
    QCOMPARE(made, (QStringList{QStringLiteral("Created message(s) for a@example.com"),
                                QStringLiteral("Created message(s) for broken@example.com"),
                                QStringLiteral("Failed to create message for broken@example.com") + cause,
                                QStringLiteral("Created message(s) for bad@example.com;b@example.com"),
                                QStringLiteral("Failed to create message for bad@example.com") + cause,
                                QStringLiteral("Created message(s) for c@example.com")}));

    // An attachment the engine could not load at all: no run can start.
    Sheet refused({QStringLiteral("a@example.com")});
    // refuseDelivery logs the reason and turns Deliver off before any run.
    refused.run->refuseDelivery({QStringLiteral("The attachment file \"price list.pdf\" could not be read.")});
    QVERIFY(!refused.view.shown.deliverEnabled);
    QCOMPARE(refused.view.log, (QStringList{QStringLiteral("The attachment file \"price list.pdf\" could not be read.")}));
    // Deliver is then ignored: there is no state change and no start.
    refused.run->Deliver();
    QCOMPARE(refused.run->state(), State::Idle);
    QCOMPARE(refused.view.starts, 0);

    // A set whose every message fails opens no connection; the run goes on.
    Sheet lone({QStringLiteral("broken@example.com"), QStringLiteral("b@example.com")});
    lone.view.failing = {QStringLiteral("broken@example.com")};
    lone.limit(QStringLiteral("1"));
    lone.run->Deliver();
    QTRY_COMPARE(lone.run->state(), State::Sending);
    QCOMPARE(lone.client.queuedTo(), QStringList{QStringLiteral("b@example.com")});
    QCOMPARE(lone.client.sessions, 1);
}

// view.uidFor gives a's messages uid 999, which matches no record.
void TestDeliveryRun::messageOfNoRecordChangesNothing()
{
    Sheet sheet({QStringLiteral("a@example.com"), QStringLiteral("b@example.com")});
    sheet.view.uidFor.insert(QStringLiteral("a@example.com"), 999);
    sheet.run->Deliver();
    QTRY_COMPARE(sheet.run->state(), State::Sending);
    sheet.client.greet();
    // The accepted message for uid 999 changes no record, so a stays "Ready", but it still counts
    // as sent.
    sheet.client.accept();
    // b's refusal still reaches its record as "Bounced".
    sheet.client.refuse(550, QStringLiteral("no"));
    QCOMPARE(statuses(*sheet.list), (QStringList{QStringLiteral("Ready"), QStringLiteral("Bounced")}));
    QCOMPARE(sheet.run->display().sentMessages, QStringLiteral("1"));
}

// Seven records, built and queued two messages at a time.
void TestDeliveryRun::largeSetGoesOutInSteps()
{
    // Steps of 2 messages: the first goes out while the rest is built, and
    // no more than a step waits in the queue; the set is still one set.
    QStringList addresses;
    for (int i = 1; i <= 7; ++i)
        addresses << QStringLiteral("r%1@example.com").arg(i);
    Sheet sheet(addresses);
    sheet.run->stepMessages = 2;
    sheet.run->Deliver();
    QTRY_COMPARE(sheet.run->state(), State::Sending);
    // Before the greeting, the queue holds only the first step.
    QTRY_COMPARE(sheet.client.queue.size(), 2);
    // The next step is built, and held back while a step's worth is queued.
    QTRY_VERIFY(sheet.run->stepWaitsForQueue());
    QCOMPARE(sheet.client.queue.size(), 2);
    sheet.client.greet();
    int accepted = 0;
    QList<qint32> values;
    while (accepted < 7) {
        QTRY_VERIFY(!sheet.client.queue.isEmpty());
        sheet.client.accept();
        ++accepted;
        values << sheet.run->display().progressValue;
        // The fake queue can empty between steps. drained is raised then, and the set goes on with
        // the next step.
        if (sheet.client.queue.isEmpty() && accepted < 7)
            sheet.client.drained(); // the queue ran dry before the set was built
    }
    // Once all seven are accepted, drained ends the set.
    sheet.client.drained();
    QTRY_COMPARE(sheet.run->state(), State::Idle);
    QCOMPARE(values.last(), 100);
    // Progress never goes backward across steps, and it ends at 100.
    QVERIFY(std::is_sorted(values.cbegin(), values.cend()));
    const QStringList log = sheet.run->logLines();
    // One connection, one finished queue and no failures for the whole set, however many steps it
    // took.
    QCOMPARE(log.count(QStringLiteral("Connecting...")), 1);
    QCOMPARE(log.count(QStringLiteral("Mail Queue Delivered.")), 1);
    QCOMPARE(log.filter(QStringLiteral("Failed to send")).size(), 0);
    QCOMPARE(sheet.client.sessions, 1);
    QCOMPARE(statuses(*sheet.list), (QStringList(7, QStringLiteral("Sent"))));
}

// Nine records, a limit of 6 and steps of 2: the first set is six records, built in three steps.
void TestDeliveryRun::dropWhileALargeSetIsBuilt()
{
    // The connection is lost while later steps are still being built: the
    // set ends with the record in hand, and every message of the set not
    // accepted counts as failed once.
    QStringList addresses;
    for (int i = 1; i <= 9; ++i)
        addresses << QStringLiteral("r%1@example.com").arg(i);
    Sheet sheet(addresses);
    sheet.run->stepMessages = 2;
    sheet.limit(QStringLiteral("6"));
    sheet.run->Deliver();
    QTRY_COMPARE(sheet.client.queue.size(), 2);
    sheet.client.greet();
    sheet.client.accept();
    // The drop comes after r1's acceptance, while later steps may still be in the build.
    sheet.client.end(102);
    QTRY_COMPARE(sheet.client.sessions, 2);
    const QStringList log = sheet.run->logLines();
    const QStringList failed = log.filter(QStringLiteral("Failed to send"));
    QCOMPARE(failed.size(), 1);
    // Word 3 of "Failed to send N message(s). Skipped..." is N. For "Failed to send 3 message(s)."
    // N is 3.
    const qint64 unsent = failed.first().section(QLatin1Char(' '), 3, 3).toLongLong();
    const QStringList words = statuses(*sheet.list);
    QCOMPARE(words.first(), QStringLiteral("Sent"));
    // Each unsent message of the set is counted once and marked "Connection Error" once.
    QCOMPARE(words.count(QStringLiteral("Connection Error")), unsent);
    // The second set starts where the first stopped.
    QTRY_COMPARE(sheet.run->state(), State::Sending);
    const QString firstOfNext = sheet.client.queuedTo().first();
    // r1 was sent and N records failed, so the next set starts at r(N + 2). For N = 3 that is r5.
    QCOMPARE(firstOfNext, QStringLiteral("r%1@example.com").arg(unsent + 2));
}

// Three hundred records, with a 20-second timeout for the build.
void TestDeliveryRun::displayIsBatched()
{
    // Hundreds of events between two display ticks cost no repaint each:
    // the window gets the lines in one batch at the next tick.
    QStringList addresses;
    for (int i = 0; i < 300; ++i)
        addresses << QStringLiteral("r%1@example.com").arg(i);
    Sheet sheet(addresses);
    sheet.run->Deliver();
    QTRY_COMPARE_WITH_TIMEOUT(sheet.run->state(), State::Sending, 20'000);
    sheet.client.greet();
    const int displays = sheet.view.displays;
    const int batches = sheet.view.logBatches;
    // All 300 acceptances run with no event loop turn between them.
    while (!sheet.client.queue.isEmpty())
        sheet.client.accept();
    // Neither the display nor the log reached the view during the loop.
    QCOMPARE(sheet.view.displays, displays);
    QCOMPARE(sheet.view.logBatches, batches);
    // The next turn of the event loop brings all the lines in exactly one batch.
    QTRY_COMPARE(sheet.view.logBatches, batches + 1);
    // That single batch carries all 300 delivery lines.
    QCOMPARE(sheet.view.log.filter(QStringLiteral("Message Delivered To: ")).size(), 300);
    QCOMPARE(sheet.view.shown.sentMessages, QStringLiteral("300"));
}

// Three records, starting at 1000 ticks.
void TestDeliveryRun::timesAndSavedLog()
{
    Sheet sheet({QStringLiteral("a@example.com"), QStringLiteral("b@example.com"), QStringLiteral("c@example.com")});
    sheet.ticks = 1000;
    sheet.run->Deliver();
    QTRY_COMPARE(sheet.run->state(), State::Sending);
    sheet.client.greet();
    sheet.client.accept();
    sheet.ticks += 4 * 60;
    sheet.run->tmrUpdateTime_Action();
    // 240 ticks is 4 seconds. With one message sent, the remaining time is not yet computed.
    QCOMPARE(sheet.run->display().timeElapsed, QStringLiteral("4 seconds"));
    QCOMPARE(sheet.run->display().timeRemaining, QStringLiteral("Calculating..."));
    sheet.client.accept();
    // 240 + 3360 = 3600 ticks, which is 60 seconds, or "1 minute", with two of three messages
    // sent.
    sheet.ticks += 56 * 60;
    sheet.run->tmrUpdateTime_Action();
    // (3 - 2) x 60 / 2 = 30 seconds.
    QCOMPARE(sheet.run->display().timeElapsed, QStringLiteral("1 minute"));
    QCOMPARE(sheet.run->display().timeRemaining, QStringLiteral("30 seconds"));
    sheet.client.accept();
    sheet.run->tmrUpdateTime_Action();
    // Once all three are sent, the remaining time is empty.
    QCOMPARE(sheet.run->display().timeRemaining, QString());

    // The saved log: UTF-8 without a mark, LF between lines, none at the end.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Mailing Log.txt"));
    // ok() reports whether SaveLog wrote the file.
    QVERIFY(sheet.run->SaveLog(FolderItem(path)).ok());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file is exactly the log joined by '\n' in UTF-8, so there is no byte order mark and no
    // trailing newline.
    QCOMPARE(bytes, sheet.run->logLines().join(QLatin1Char('\n')).toUtf8());
    QVERIFY(bytes.startsWith("Configuring...\nCreating custom messages...\n"));
    // The set is not drained, so the last line is still c's delivery.
    QVERIFY(bytes.endsWith("Message Delivered To: c@example.com"));
}

// Each row names one way for the run to end.
void TestDeliveryRun::journalKeepsTheWordsAfterTheRunEnds_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("no messages left") << QStringLiteral("no messages left");
    QTest::newRow("socket error") << QStringLiteral("socket error");
    QTest::newRow("Stop while sending") << QStringLiteral("Stop");
    QTest::newRow("sheet closed while sending") << QStringLiteral("close");
    QTest::newRow("connection lost after a message's data") << QStringLiteral("lost");
}

// Four records, a limit of 2, list number 2 named "Customers". The sets are {a, b} and {c, d}.
void TestDeliveryRun::journalKeepsTheWordsAfterTheRunEnds()
{
    // Every word the run gives, accepted or refused, reaches the journal of
    // the document: each message is in the file as sent without an answer
    // before its end of data goes out, and its answer before the next one's
    // or as soon as nothing more goes out. However the run ends, its words
    // stay in the journal, marked as a run that ended, until the window's
    // save holds them.
    QFETCH(QString, ending);
    QTemporaryDir dir;
    const QString document = emptyDocumentIn(dir);
    QVERIFY(!document.isEmpty());
    Sheet sheet({QStringLiteral("a@example.com"), QStringLiteral("b@example.com"), QStringLiteral("c@example.com"),
                 QStringLiteral("d@example.com")});
    sheet.list->Name = QStringLiteral("Customers");
    sheet.limit(QStringLiteral("2"));
    // Entries are keyed on this document and carry list number 2.
    sheet.run->setJournalTarget(document, 2);
    sheet.run->Deliver();
    // The file is there before the first connection.
    QCOMPARE(journalOf(document), QStringList{});
    QTRY_COMPARE(sheet.run->state(), State::Sending);
    sheet.client.greet();
    // dataOut writes a's entry as unanswered, with the lost-connection word, before its data ends.
    sheet.client.dataOut();
    QCOMPARE(journalOf(document),
             QStringList{QStringLiteral("2, Customers, 0, a@example.com: Connection Error, no answer to a@example.com")});
    // a's acceptance replaces its entry with "Sent". b's data then adds b as unanswered.
    sheet.client.accept();
    sheet.client.dataOut();
    QCOMPARE(journalOf(document),
             (QStringList{QStringLiteral("2, Customers, 0, a@example.com: Sent"),
                          QStringLiteral("2, Customers, 1, b@example.com: Connection Error, no answer to b@example.com")}));
    // b's refusal with 530 gives "Relay Denied" in the journal, and drained ends the first set.
    sheet.client.refuse(530, QStringLiteral("5.7.0 relaying denied"));
    sheet.client.drained();
    QCOMPARE(journalOf(document), (QStringList{QStringLiteral("2, Customers, 0, a@example.com: Sent"),
                                               QStringLiteral("2, Customers, 1, b@example.com: Relay Denied")}));
    QTRY_COMPARE(sheet.client.sessions, 2);
    sheet.client.greet();
    // c is accepted in the second set. d is still queued when each ending starts.
    sheet.client.accept();

    if (ending == QLatin1String("no messages left")) {
        sheet.client.accept();
        sheet.client.drained();
        QTRY_COMPARE(sheet.run->state(), State::Idle);
        // Only this ending turns Deliver off.
        QVERIFY(!sheet.run->display().deliverEnabled);
    } else if (ending == QLatin1String("socket error")) {
        sheet.client.end(103);
        QCOMPARE(sheet.run->state(), State::Idle);
    } else if (ending == QLatin1String("Stop")) {
        sheet.run->Stop();
        // After Stop, the client's end closes the sheet.
        sheet.client.end(102);
        QCOMPARE(sheet.view.closes, 1);
    } else if (ending == QLatin1String("lost")) {
        // Its word is that of a lost connection, and the journal still
        // says the recipient may have the message.
        sheet.client.dataOut();
        // d's data is out and unanswered when the connection drops.
        sheet.client.unanswered = sheet.client.queue;
        sheet.client.end(102);
        QCOMPARE(journalOf(document).constLast(),
                 QStringLiteral("2, Customers, 3, d@example.com: Connection Error, no answer to d@example.com"));
        QTRY_COMPARE(sheet.run->state(), State::Idle);
    } else {
        // Closing while sending is not refused.
        QVERIFY(!sheet.run->CancelClose(false));
    }
    QCOMPARE(statuses(*sheet.list).mid(0, 3),
             (QStringList{QStringLiteral("Sent"), QStringLiteral("Relay Denied"), QStringLiteral("Sent")}));
    const std::optional<DeliveryJournal::Contents> kept = DeliveryJournal::read(document);
    QVERIFY(kept);
    // However the run ended, the journal is marked finished.
    QVERIFY(kept->finished);
    QCOMPARE(journalOf(document).mid(0, 3), (QStringList{QStringLiteral("2, Customers, 0, a@example.com: Sent"),
                                                         QStringLiteral("2, Customers, 1, b@example.com: Relay Denied"),
                                                         QStringLiteral("2, Customers, 2, c@example.com: Sent")}));
    // Every ending leaves exactly four entries, one per record, d's included.
    QCOMPARE(journalOf(document).size(), 4);

    if (ending == QLatin1String("socket error")) {
        // Deliver again from the sheet, no save between: the records that
        // keep "Sent" are not mailed again, and the journal holds both runs,
        // a later word for a record replacing the earlier.
        sheet.run->Deliver();
        QTRY_COMPARE(sheet.run->state(), State::Sending);
        QCOMPARE(sheet.client.queuedTo(),
                 (QStringList{QStringLiteral("b@example.com"), QStringLiteral("d@example.com")}));
        // While the run goes on, the journal is no longer marked finished.
        QVERIFY(!DeliveryJournal::read(document)->finished);
        sheet.client.acceptAll();
        QTRY_COMPARE(sheet.run->state(), State::Idle);
        // b's and d's later words replace their earlier ones in place, so there are still four
        // entries.
        QCOMPARE(journalOf(document), (QStringList{QStringLiteral("2, Customers, 0, a@example.com: Sent"),
                                                   QStringLiteral("2, Customers, 1, b@example.com: Sent"),
                                                   QStringLiteral("2, Customers, 2, c@example.com: Sent"),
                                                   QStringLiteral("2, Customers, 3, d@example.com: Sent")}));
        QVERIFY(DeliveryJournal::read(document)->finished);
    }
}

// Rows name the obstacle and the start of the expected alert.
void TestDeliveryRun::noRunWithoutItsJournal_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("alert");
    QTest::newRow("the journals' folder is a file")
        << QStringLiteral("file")
        << QStringLiteral("The delivery was not started, because its journal could not be made.");
    QTest::newRow("another run of the document")
        << QStringLiteral("run")
        << QStringLiteral("The delivery was not started, because this message is being delivered already");
}

// Two obstacles: the journals' folder path is taken by a file, or another writer holds this
// document's journal.
void TestDeliveryRun::noRunWithoutItsJournal()
{
    // Deliver is refused with the reason, and nothing has changed: no
    // status, no connection, no start, and the other run's journal intact.
    QFETCH(QString, obstacle);
    QFETCH(QString, alert);
    QTemporaryDir dir;
    const QString document = emptyDocumentIn(dir);
    QVERIFY(!document.isEmpty());
    const QString journals = DeliveryJournal::folder();
    // Declared at function scope, so the other run's journal stays begun until the test returns.
    DeliveryJournal::Writer other;
    if (obstacle == QLatin1String("file")) {
        // The folder is removed and a file is made at its path, so no journal can be created under
        // it.
        QDir(journals).removeRecursively();
        QFile blocking(journals);
        QVERIFY(blocking.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(other.begin(document).ok());
        other.append({2, QStringLiteral("Customers"), 0, QStringLiteral("a@example.com"), QStringLiteral("Sent")});
        QVERIFY(other.flush());
    }
    // The blocking file is removed however the test ends.
    const auto restore = qScopeGuard([&] {
        if (QFileInfo(journals).isFile())
            QFile::remove(journals);
    });
    Sheet sheet({QStringLiteral("a@example.com"), QStringLiteral("b@example.com")});
    sheet.list->Name = QStringLiteral("Customers");
    sheet.run->setJournalTarget(document, 2);
    sheet.run->Deliver();
    // Deliver raises exactly one alert.
    QCOMPARE(sheet.view.alerts.size(), 1);
    QVERIFY2(sheet.view.alerts.first().startsWith(alert), qPrintable(sheet.view.alerts.first()));
    if (obstacle == QLatin1String("file"))
        QVERIFY(sheet.view.alerts.first().endsWith(DeliveryJournal::pathFor(document)));
    QCOMPARE(sheet.run->state(), State::Idle);
    QCOMPARE(sheet.view.starts, 0);
    // The records keep "Imported" because Deliver stopped before resetting them to "Ready".
    QCOMPARE(statuses(*sheet.list), QStringList(2, QStringLiteral("Imported")));
    QCOMPARE(sheet.client.sessions, 0);
    QVERIFY(sheet.run->display().deliverEnabled);
    // The other writer's single entry is still what the journal holds.
    if (obstacle == QLatin1String("run"))
        QCOMPARE(journalOf(document), QStringList{QStringLiteral("2, Customers, 0, a@example.com: Sent")});
}

// Builds main with a QCoreApplication, which gives the event loop that the timers and the QTRY
// macros need, with no GUI.
QTEST_GUILESS_MAIN(TestDeliveryRun)
#include "tst_deliveryrun.moc"

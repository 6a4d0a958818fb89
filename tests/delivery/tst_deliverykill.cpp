// SPDX-License-Identifier: GPL-3.0-or-later
// A delivery run in a separate process, killed while a set is on the wire or
// after the run ended, before any save: the run writes nothing to the
// mailing's file, so the file must be left exactly as it was saved; its
// journal names everyone the server took, so that applying it and
// delivering again mails nobody twice. A second run of the document is
// refused, and a journal that stops taking lines stops the run before the
// server can take a message it does not name, or, at the run's end, tells
// the user to save.
#include "core/XMLData.h"
#include "core/XMLExtension.h"
#include "delivery/core/DeliveryLog.h"
#include "message_window/document/MessageDocumentCodec.h"
#include "model/DeliveryJournal.h"
#include "support/PythonPeer.h"
#include "support/StoredMessages.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kRecipients = 200;

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A temporary folder and an SMTP peer on loopback that stores what it
// takes in the folder's "received".
struct Stage
{
    QTemporaryDir folder;
    QString received;
    PythonPeer peer;
    QString error;

    bool start(const QStringList &peerOptions = {})
    {
        received = folder.filePath(QStringLiteral("received"));
        if (!folder.isValid() || !QDir().mkpath(received))
            error = QStringLiteral("no folder for the test");
        else if (!peer.start(QStringLiteral(QM_TEST_SUPPORT_DIR "/smtp_peer.py"), QStringList{received} + peerOptions))
            error = peer.error();
        return error.isEmpty();
    }
};

// A plain-text mailing from mailer@example.com to r1@example.com ...
// rN@example.com, all "Imported", sent over 127.0.0.1:port, perConnection
// recipients a set (0: one set).
MessageDocument mailing(int recipientCount, quint16 port, int perConnection)
{
    MessageDocument document = MessageDocument::newDocument();
    document.Subject = QStringLiteral("Offer for (~ Recipient->FirstName ~)");
    document.MessagePlainText = QStringLiteral("Dear (~ Recipient->FirstName ~),\nour offer.\n");
    document.IncludePlainText = true;
    document.IncludeStyledText = false;
    document.SMTP.Server = QStringLiteral("127.0.0.1");
    document.SMTP.Port = QString::number(port);
    document.MailingScopeLimitMsgsPerSMTPConnection = perConnection > 0;
    document.MailingScopeMsgsPerSMTPConnection = QString::number(perConnection);
    QMAddressListRef recipients = document.AddressLists.at(0);
    QList<QMContactEntryRef> records;
    for (int i = 1; i <= recipientCount; ++i) {
        auto record = std::make_shared<QMContactEntry>(*recipients);
        record->FirstName = i == 1 ? QStringLiteral(u"Zoë") : QStringLiteral("First%1").arg(i);
        record->EMailAddress = QStringLiteral("r%1@example.com").arg(i);
        record->Status = QStringLiteral("Imported");
        records.append(record);
    }
    recipients->appendNewRecords(records);
    QMAddressListRef senders = document.AddressLists.at(1);
    auto sender = std::make_shared<QMContactEntry>(*senders);
    sender->EMailAddress = QStringLiteral("mailer@example.com");
    senders->appendNewRecords({sender});
    return document;
}

void startHelper(QProcess &helper, const QString &document, quint16 port, const QStringList &options = {})
{
    // Its reasons on the test's own output, unless the test reads them.
    if (helper.processChannelMode() == QProcess::SeparateChannels)
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(QStringLiteral(QM_DELIVERY_RUN_HELPER),
                 QStringList{document, QStringLiteral("127.0.0.1"), QString::number(port)} + options);
}

// The helper's lines until it has ended (or printed the line that starts
// with until).
QStringList linesOf(QProcess &helper, const QByteArray &until = {})
{
    QStringList lines;
    for (;;) {
        while (helper.canReadLine()) {
            const QByteArray line = helper.readLine().trimmed();
            lines.append(QString::fromUtf8(line));
            if (!until.isEmpty() && line.startsWith(until))
                return lines;
        }
        if (helper.state() == QProcess::NotRunning || !helper.waitForReadyRead(120'000)) {
            if (helper.state() != QProcess::NotRunning || !helper.canReadLine())
                return lines;
        }
    }
}

// The addresses the journal names as sent and as sent without an answer.
struct Named
{
    QSet<QString> sent;
    QSet<QString> unanswered;
};

Named namedIn(const DeliveryJournal::Contents &journal)
{
    Named named;
    for (const DeliveryJournal::Entry &entry : journal.entries) {
        if (entry.unanswered)
            named.unanswered.insert(entry.address);
        else if (entry.word == QLatin1String("Sent"))
            named.sent.insert(entry.address);
    }
    return named;
}

} // namespace

class TestDeliveryKill : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedRunLeavesTheDocumentFileAsItWas();
    void journalOfAKilledRunNamesEveryoneTheServerTook_data();
    void journalOfAKilledRunNamesEveryoneTheServerTook();
    void aSecondRunOfTheDocumentIsRefused();
    void aJournalThatStopsTakingLinesStopsTheRun();
    void aJournalThatFailsAtTheRunsEndIsTold();
};

void TestDeliveryKill::killedRunLeavesTheDocumentFileAsItWas()
{
    Stage stage;
    QVERIFY2(stage.start(), qPrintable(stage.error));

    // Sets of 50, so the first accepted message is well inside the first set.
    const MessageDocument document = mailing(kRecipients, stage.peer.port(), 50);
    FolderItem target(stage.folder.filePath(QStringLiteral("mailing.qmmsg")));
    const std::unique_ptr<pugi::xml_document> tree = MessageDocumentCodec::write(document);
    QVERIFY(XMLExtension::ApplyXMLFile(tree.get(), target).ok());
    const QByteArray before = fileBytes(target.path());
    QVERIFY(!before.isEmpty());

    QProcess helper;
    startHelper(helper, target.path(), stage.peer.port());
    QVERIFY(helper.waitForStarted());
    while (!helper.canReadLine())
        QVERIFY2(helper.waitForReadyRead(60000), "the helper accepted nothing");
    const QByteArray line = helper.readLine();
    QVERIFY2(line.startsWith("accepted ") && line.contains("@example.com"), line.constData());
    helper.kill();
    QVERIFY(helper.waitForFinished(60000));
    QCOMPARE(helper.exitStatus(), QProcess::CrashExit);

    // The server took some of the mailing, not all of it: the kill landed
    // inside the run.
    const qsizetype taken = storedMessages(stage.received).size();
    QVERIFY2(taken >= 1 && taken < kRecipients, qPrintable(QString::number(taken)));

    QCOMPARE(fileBytes(target.path()), before);
    QCOMPARE(QDir(stage.folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("mailing.qmmsg")});
    const XMLData root = XMLData::CreateFromFile(target);
    QVERIFY(root.Exists());
    const MessageDocument reopened = MessageDocumentCodec::read(root);
    QCOMPARE(reopened.AddressLists.size(), 2);
    const QMAddressListRef list = reopened.AddressLists.at(0);
    QCOMPARE(list->Records.size(), kRecipients);
    for (const QMContactEntryRef &record : list->Records)
        QCOMPARE(record->Status, QStringLiteral("Imported"));
}

void TestDeliveryKill::journalOfAKilledRunNamesEveryoneTheServerTook_data()
{
    QTest::addColumn<int>("perConnection");
    // The run is killed once the server has stored so many messages; when
    // held, the server takes the next message's data and never answers, and
    // the kill waits for that.
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("held");
    // 0 stored: killed once the run has ended, as a window left open with
    // its statuses never saved.
    QTest::newRow("one set, at its first message") << 0 << 1 << false;
    QTest::newRow("one set, mid-set") << 0 << 120 << false;
    QTest::newRow("one set, a message unanswered") << 0 << 120 << true;
    QTest::newRow("sets of 100, mid-set") << 100 << 150 << false;
    QTest::newRow("sets of 100, first message of a set unanswered") << 100 << 200 << true;
    QTest::newRow("sets of 100, mid-set message unanswered") << 100 << 250 << true;
    QTest::newRow("sets of 100, after the run ended, before any save") << 100 << 0 << false;
}

void TestDeliveryKill::journalOfAKilledRunNamesEveryoneTheServerTook()
{
    QFETCH(int, perConnection);
    QFETCH(int, stored);
    QFETCH(bool, held);
    constexpr int kMany = 300;
    Stage stage;
    QVERIFY2(stage.start(held ? QStringList{QStringLiteral("--hold-after"), QString::number(stored)} : QStringList{}),
             qPrintable(stage.error));
    const QString path = stage.folder.filePath(QStringLiteral("mailing.qmmsg"));
    FolderItem file(path);
    QVERIFY(MessageDocumentCodec::save(mailing(kMany, stage.peer.port(), perConnection), file).ok());

    const bool ended = stored == 0;
    QProcess helper;
    startHelper(helper, path, stage.peer.port(), ended ? QStringList{QStringLiteral("--stay")} : QStringList{});
    QVERIFY(helper.waitForStarted());
    if (ended) {
        const QStringList lines = linesOf(helper, "ended");
        QVERIFY2(lines.contains(QStringLiteral("ended")), qPrintable(lines.join(QLatin1Char('\n'))));
    } else {
        const QString moment =
            held ? stage.received + QStringLiteral("/held") : stage.received + QStringLiteral("/%1.json").arg(stored);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(moment), 120'000);
    }
    helper.kill();
    QVERIFY(helper.waitForFinished(60'000));
    QCOMPARE(helper.exitStatus(), QProcess::CrashExit);

    // Everyone the server took so far is named: as sent, or as sent
    // without an answer; and only those it took are named as sent.
    const std::optional<DeliveryJournal::Contents> journal = DeliveryJournal::read(path);
    QVERIFY(journal);
    QCOMPARE(journal->finished, ended);
    const auto [sent, unanswered] = namedIn(*journal);
    const QStringList taken = storedRecipients(stage.received);
    if (ended)
        QCOMPARE(taken.size(), kMany);
    else
        QVERIFY2(taken.size() >= stored && taken.size() < kMany, qPrintable(QString::number(taken.size())));
    for (const QString &address : taken)
        QVERIFY2(sent.contains(address) || unanswered.contains(address), qPrintable(address + QStringLiteral(" unnamed")));
    for (const QString &address : std::as_const(sent))
        QVERIFY2(taken.contains(address), qPrintable(address + QStringLiteral(" named as sent")));
    if (held) {
        // The answers came before the held message's end of data went out.
        QCOMPARE(sent, QSet<QString>(taken.cbegin(), taken.cend()));
        QCOMPARE(unanswered, QSet<QString>{QStringLiteral("r%1@example.com").arg(stored + 1)});
    }

    // Applied as the message window applies it, the records not yet mailed
    // still carry the status the advice names; delivered again to them, the
    // mailing reaches nobody twice.
    MessageDocumentCodec::Opened opened = MessageDocumentCodec::open(file);
    QVERIFY(opened.fromFile);
    MessageDocument &document = opened.document;
    const DeliveryJournal::Matched matched = DeliveryJournal::match(*journal, document.AddressLists);
    QCOMPARE(matched.missing, 0);
    for (const DeliveryJournal::Matched::Found &found : matched.found)
        found.record->Status = found.word;
    QVERIFY(DeliveryJournal::remove(path));
    if (ended) {
        // Every recipient has the mailing and says so: none still carries
        // the status a delivery again would choose.
        QCOMPARE(matched.otherWords, QStringList{});
        QCOMPARE(sent.size(), kMany);
        return;
    }
    QCOMPARE(matched.otherWords, QStringList{QStringLiteral("Imported")});
    document.MailScopeStatusFilterEnabled = true;
    document.MailScopeStatusFilter = matched.otherWords.constFirst();
    QVERIFY(MessageDocumentCodec::save(document, file).ok());

    QProcess again;
    startHelper(again, path, stage.peer.port());
    QVERIFY(again.waitForStarted());
    QVERIFY(again.waitForFinished(120'000));
    QCOMPARE(again.exitStatus(), QProcess::NormalExit);
    QCOMPARE(again.exitCode(), 0);
    // The run ended; its words wait in the journal for a save.
    QVERIFY(DeliveryJournal::read(path));
    QVERIFY(DeliveryJournal::read(path)->finished);

    QSet<QString> reached;
    for (const QString &address : storedRecipients(stage.received)) {
        QVERIFY2(!reached.contains(address), qPrintable(address + QStringLiteral(" twice")));
        reached.insert(address);
    }
    // Those left without an answer are the user's to look into; everyone
    // else has the mailing.
    reached += unanswered;
    QCOMPARE(reached.size(), kMany);
}

void TestDeliveryKill::aSecondRunOfTheDocumentIsRefused()
{
    // A run of this process holds the journal: the run of another process
    // is refused before it connects, and leaves that journal as it was.
    Stage stage;
    QVERIFY2(stage.start(), qPrintable(stage.error));
    const QString path = stage.folder.filePath(QStringLiteral("mailing.qmmsg"));
    FolderItem file(path);
    QVERIFY(MessageDocumentCodec::save(mailing(3, stage.peer.port(), 0), file).ok());
    DeliveryJournal::Writer running;
    QVERIFY(running.begin(path).ok());
    running.append({1, QStringLiteral("My Recipients"), 0, QStringLiteral("r1@example.com"), QStringLiteral("Sent")});
    QVERIFY(running.flush());
    const QByteArray journal = fileBytes(DeliveryJournal::pathFor(path));

    QProcess refused;
    refused.setProcessChannelMode(QProcess::MergedChannels);
    startHelper(refused, path, stage.peer.port());
    QVERIFY(refused.waitForFinished(60'000));
    QCOMPARE(refused.exitStatus(), QProcess::NormalExit);
    QCOMPARE(refused.exitCode(), 5);
    const QByteArray said = refused.readAll();
    QVERIFY2(said.contains("this message is being delivered already") && said.endsWith("refused\n"), said.constData());
    QCOMPARE(storedMessages(stage.received).size(), 0);
    QCOMPARE(fileBytes(DeliveryJournal::pathFor(path)), journal);

    // Once that run has ended, the next one goes.
    running.finish();
    QProcess next;
    startHelper(next, path, stage.peer.port());
    QVERIFY(next.waitForFinished(120'000));
    QCOMPARE(next.exitCode(), 0);
    QCOMPARE(storedMessages(stage.received).size(), 3);
}

void TestDeliveryKill::aJournalThatStopsTakingLinesStopsTheRun()
{
    // The journal's file may grow to a few of the run's lines, then every
    // write fails (a full disk would do the same): the run stops at the
    // next message, whose end of data never goes out, so the server holds
    // no message the journal does not name; the log says why, and the
    // records not reached keep their status.
    constexpr int kMany = 100;
    Stage stage;
    QVERIFY2(stage.start(), qPrintable(stage.error));
    const QString path = stage.folder.filePath(QStringLiteral("mailing.qmmsg"));
    FolderItem file(path);
    QVERIFY(MessageDocumentCodec::save(mailing(kMany, stage.peer.port(), 0), file).ok());

    QProcess helper;
    startHelper(helper, path, stage.peer.port(), {QStringLiteral("--file-size-limit"), QStringLiteral("2000")});
    QVERIFY(helper.waitForStarted());
    const QStringList lines = linesOf(helper);
    QVERIFY(helper.state() == QProcess::NotRunning || helper.waitForFinished(60'000));
    QCOMPARE(helper.exitCode(), 0);
    const QString journalPath = DeliveryJournal::pathFor(path);
    const qsizetype stopped = lines.indexOf(
        QStringLiteral("log Delivery stopped: its journal could not be written, so nothing more was sent."));
    QVERIFY2(stopped >= 0, qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY2(
        lines.value(stopped + 1).startsWith(QStringLiteral("log ") + journalPath + QStringLiteral(": File too large")),
        qPrintable(lines.value(stopped + 1)));

    const std::optional<DeliveryJournal::Contents> journal = DeliveryJournal::read(path);
    QVERIFY(journal);
    const auto [sent, unanswered] = namedIn(*journal);
    const QStringList taken = storedRecipients(stage.received);
    QVERIFY2(!taken.isEmpty() && taken.size() < kMany, qPrintable(QString::number(taken.size())));
    for (const QString &address : taken)
        QVERIFY2(sent.contains(address) || unanswered.contains(address),
                 qPrintable(address + QStringLiteral(" unnamed")));
    // Those the run never reached are as they were when it began.
    const QStringList ready = lines.filter(QRegularExpression(QStringLiteral("^status \\d+ Ready$")));
    QCOMPARE(ready.size(), 1);
    QCOMPARE(ready.first().section(QLatin1Char(' '), 1, 1).toInt() + taken.size(), kMany);
}

void TestDeliveryKill::aJournalThatFailsAtTheRunsEndIsTold()
{
    // The journal takes every line of the run but its end: the server has
    // taken the whole mailing, and only the window holds that now, so the
    // log says so and asks for a save, as it would had the journal failed
    // mid-run.
    constexpr int kMany = 20;
    Stage stage;
    QVERIFY2(stage.start(), qPrintable(stage.error));
    // Two documents whose journals are alike to the byte: one run learns
    // how long the whole journal is, the other may write all of it but one
    // byte.
    const QString measure = stage.folder.filePath(QStringLiteral("measure.qmmsg"));
    const QString limited = stage.folder.filePath(QStringLiteral("limited.qmmsg"));
    for (const QString &path : {measure, limited}) {
        FolderItem file(path);
        QVERIFY(MessageDocumentCodec::save(mailing(kMany, stage.peer.port(), 0), file).ok());
    }
    QProcess whole;
    startHelper(whole, measure, stage.peer.port());
    QVERIFY(whole.waitForFinished(120'000));
    QCOMPARE(whole.exitCode(), 0);
    const QByteArray measured = fileBytes(DeliveryJournal::pathFor(measure));
    QVERIFY2(measured.endsWith("\nended\n"), measured.constData());

    QProcess helper;
    startHelper(helper, limited, stage.peer.port(),
                {QStringLiteral("--file-size-limit"), QString::number(measured.size() - 1)});
    QVERIFY(helper.waitForStarted());
    const QStringList lines = linesOf(helper);
    QVERIFY(helper.state() == QProcess::NotRunning || helper.waitForFinished(60'000));
    QCOMPARE(helper.exitCode(), 0);
    const qsizetype told = lines.indexOf(QStringLiteral("log ") + DeliveryLog::kJournalNotWrittenAtEnd);
    QVERIFY2(told >= 0, qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY2(lines.value(told + 1).startsWith(QStringLiteral("log ") + DeliveryJournal::pathFor(limited)
                                              + QStringLiteral(": File too large")),
             qPrintable(lines.value(told + 1)));
    QCOMPARE(lines.indexOf(QStringLiteral("log ") + DeliveryLog::kJournalNotWritten), -1);
    QVERIFY2(lines.contains(QStringLiteral("status %1 Sent").arg(kMany)), qPrintable(lines.join(QLatin1Char('\n'))));
    // What the journal lacks is its end: a crash now would find a run that
    // stopped, with its words.
    const std::optional<DeliveryJournal::Contents> journal = DeliveryJournal::read(limited);
    QVERIFY(journal);
    QVERIFY(!journal->finished);
}

QTEST_MAIN(TestDeliveryKill)
#include "tst_deliverykill.moc"

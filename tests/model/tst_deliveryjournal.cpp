// SPDX-License-Identifier: GPL-3.0-or-later
// The delivery journal's file: where it lives and who may read it, what a
// run writes and what is read back (a line torn by a kill left out, a
// message sent without an answer until its answer), the runs it keeps until
// a save, the lock of the run that writes it, the journal that cannot be
// made, and how its words find the records of the document as it was last
// saved.
#include "model/DeliveryJournal.h"

#include "platform/system/StateFolders.h"
#include "support/LogRecorder.h"
#include "support/PrivateMounts.h"
#include "support/SyncRecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int mode(const QString &path)
{
    return int(std::filesystem::status(path.toStdString()).permissions() & std::filesystem::perms::mask);
}

bool appendBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(bytes) == bytes.size();
}

// The heading a run writes into the document's journal, which it leaves
// behind with that run; empty when it could not be made.
QByteArray journalHeading(const QString &document)
{
    DeliveryJournal::Writer heading;
    if (heading.begin(document).failed() || !heading.finish())
        return {};
    const QByteArray bytes = readFile(DeliveryJournal::pathFor(document));
    return bytes.left(bytes.indexOf("\nrun ") + 1);
}

DeliveryJournal::Entry entry(qsizetype index, const QString &address, const QString &word,
                             const QString &list = QStringLiteral("My Recipients"), qint32 number = 1)
{
    return {number, list, index, address, word};
}

// Entry texts as "index address word", in order.
QStringList described(const QList<DeliveryJournal::Entry> &entries)
{
    QStringList texts;
    for (const DeliveryJournal::Entry &entry : entries)
        texts.append(QStringLiteral("%1 %2 %3").arg(entry.recordIndex).arg(entry.address, entry.word));
    return texts;
}

// Records of "address" or "address=status".
QMAddressListRef list(const QString &name, const QStringList &addresses)
{
    auto made = std::make_shared<QMAddressList>();
    made->Name = name;
    QList<QMContactEntryRef> records;
    for (const QString &address : addresses) {
        auto record = std::make_shared<QMContactEntry>(*made);
        record->EMailAddress = address.section(QLatin1Char('='), 0, 0);
        if (address.contains(QLatin1Char('=')))
            record->Status = address.section(QLatin1Char('='), 1);
        records.append(record);
    }
    made->appendNewRecords(records);
    return made;
}

} // namespace

class TestDeliveryJournal : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_documents = 0;

    // A document file of its own for every test.
    QString newDocument()
    {
        const QString path = m_dir.filePath(QStringLiteral("mailing %1.qmmsg").arg(++m_documents));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qWarning("The document could not be made.");
        return path;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void journalOfARun();
    void sentWithoutAnswerUntilTheAnswer();
    void tornLastLineIsLeftOut();
    void keyedByTheDocumentsCanonicalPath();
    void runsAreKeptUntilTheSave_data();
    void runsAreKeptUntilTheSave();
    void aRunHoldsItsJournal();
    void runsLeaveTheJournalOneByOne();
    void whenTheLastRunBegan_data();
    void whenTheLastRunBegan();
    void syncedOffTheWritingThread();
    void aSyncThatFailsAfterTheRunIsTold_data();
    void aSyncThatFailsAfterTheRunIsTold();
    void aJournalThatCannotBeMade_data();
    void aJournalThatCannotBeMade();
    void wordsFindTheirRecords_data();
    void wordsFindTheirRecords();
    void wordsTheOthersCarry_data();
    void wordsTheOthersCarry();
};

void TestDeliveryJournal::journalOfARun()
{
    const QString document = newDocument();
    QVERIFY(!DeliveryJournal::read(document));
    {
        DeliveryJournal::Writer writer;
        QVERIFY(writer.begin(document).ok());
        // The file is there, with its heading, before any word is given.
        const std::optional<DeliveryJournal::Contents> started = DeliveryJournal::read(document);
        QVERIFY(started);
        QVERIFY(started->entries.isEmpty());
        writer.append(entry(0, QStringLiteral("a@example.com"), QStringLiteral("Sent")));
        // Blanks, line ends and letters outside ASCII in every text.
        writer.append(entry(4, QStringLiteral("b@example.com;c d@example.com"), QStringLiteral("Relay Denied"),
                            QStringLiteral(u"Zoë's list\nsecond"), 3));
        writer.append(entry(1, QStringLiteral("e@example.com"), QStringLiteral("Bounced")));
        // The same record again: its later word counts.
        writer.append(entry(0, QStringLiteral("a@example.com"), QStringLiteral("Connection Error")));
        QVERIFY(writer.flush());
        // The writer goes without the run having ended: the journal stays.
    }
    const QString path = DeliveryJournal::pathFor(document);
    QCOMPARE(QFileInfo(path).dir().absolutePath(), StateFolders::root() + QStringLiteral("/Journals"));
    QCOMPARE(mode(path), 0600);
    QCOMPARE(mode(DeliveryJournal::folder()), 0700);
    const QByteArray bytes = readFile(path);
    QVERIFY2(bytes.startsWith("QuillmarshDeliveryJournal 1\ndocument "), bytes.constData());
    QVERIFY2(bytes.contains("\nrecord 3 Zo%C3%AB%27s%20list%0Asecond 4 b%40example.com%3Bc%20d%40example.com "
                            "Relay%20Denied\n"),
             bytes.constData());

    const std::optional<DeliveryJournal::Contents> journal = DeliveryJournal::read(document);
    QVERIFY(journal);
    QCOMPARE(journal->documentPath, QFileInfo(document).canonicalFilePath());
    QCOMPARE(described(journal->entries),
             QStringList({QStringLiteral("0 a@example.com Connection Error"),
                          QStringLiteral("4 b@example.com;c d@example.com Relay Denied"),
                          QStringLiteral("1 e@example.com Bounced")}));
    QCOMPARE(journal->entries.at(1).listName, QStringLiteral(u"Zoë's list\nsecond"));
    QCOMPARE(journal->entries.at(1).listNumber, 3);
    QCOMPARE(journal->completeBytes, bytes.size());

    QVERIFY(DeliveryJournal::remove(document));
    QVERIFY(!QFile::exists(path));
    QVERIFY(DeliveryJournal::remove(document));
}

void TestDeliveryJournal::sentWithoutAnswerUntilTheAnswer()
{
    const QString document = newDocument();
    const auto unanswered = [](qsizetype index, const QString &address, const QString &to) {
        DeliveryJournal::Entry sent = entry(index, address, QStringLiteral("Connection Error"));
        sent.unanswered = true;
        sent.to = to;
        return sent;
    };
    {
        DeliveryJournal::Writer writer;
        QVERIFY(writer.begin(document).ok());
        writer.append(unanswered(0, QStringLiteral("a@example.com"), QStringLiteral("Ann <a@example.com>")));
        writer.append(unanswered(1, QStringLiteral("b@example.com"), QStringLiteral(u"Zoë <b@example.com>")));
        // The answer of the first replaces its mark.
        writer.append(entry(0, QStringLiteral("a@example.com"), QStringLiteral("Sent")));
        QVERIFY(writer.flush());
    }
    const std::optional<DeliveryJournal::Contents> journal = DeliveryJournal::read(document);
    QVERIFY(journal);
    QCOMPARE(described(journal->entries), (QStringList{QStringLiteral("0 a@example.com Sent"),
                                                       QStringLiteral("1 b@example.com Connection Error")}));
    QVERIFY(!journal->entries.at(0).unanswered);
    QVERIFY(journal->entries.at(1).unanswered);
    QCOMPARE(journal->entries.at(1).to, QStringLiteral(u"Zoë <b@example.com>"));
    QCOMPARE(DeliveryJournal::noAnswerLine(journal->entries.at(1).to),
             QStringLiteral(u"No answer after the message was sent to: Zoë <b@example.com>"));
    // A mark without its To is no line at all.
    QVERIFY(appendBytes(DeliveryJournal::pathFor(document),
                        "unanswered 1 My%20Recipients 2 c%40example.com Connection%20Error\n"));
    QCOMPARE(DeliveryJournal::read(document)->entries.size(), 2);
}

void TestDeliveryJournal::tornLastLineIsLeftOut()
{
    const QString document = newDocument();
    {
        DeliveryJournal::Writer writer;
        QVERIFY(writer.begin(document).ok());
        writer.append(entry(0, QStringLiteral("a@example.com"), QStringLiteral("Sent")));
        writer.append(entry(1, QStringLiteral("b@example.com"), QStringLiteral("Sent")));
        QVERIFY(writer.flush());
    }
    const QString path = DeliveryJournal::pathFor(document);
    const qint64 whole = readFile(path).size();
    // The program died half-way through a line, and a line that is no
    // record got in as well.
    QVERIFY(appendBytes(path, "nonsense line\nrecord 1 My%20Recipients 2 c%40example.com Se"));
    std::optional<DeliveryJournal::Contents> journal = DeliveryJournal::read(document);
    QVERIFY(journal);
    QCOMPARE(described(journal->entries),
             QStringList({QStringLiteral("0 a@example.com Sent"), QStringLiteral("1 b@example.com Sent")}));
    QCOMPARE(journal->completeBytes, whole + qint64(sizeof "nonsense line\n") - 1);

    // The next run keeps the whole lines and writes after them, never
    // after the torn one.
    DeliveryJournal::Writer writer;
    QVERIFY(writer.begin(document).ok());
    writer.append(entry(2, QStringLiteral("c@example.com"), QStringLiteral("Bounced")));
    QVERIFY(writer.flush());
    journal = DeliveryJournal::read(document);
    QVERIFY(journal);
    QCOMPARE(described(journal->entries),
             QStringList({QStringLiteral("0 a@example.com Sent"), QStringLiteral("1 b@example.com Sent"),
                          QStringLiteral("2 c@example.com Bounced")}));
    QVERIFY(readFile(path).endsWith("\nrecord 1 My%20Recipients 2 c%40example.com Bounced\n"));

    // A file that is no journal, or only its first line, is none.
    QVERIFY(QFile::resize(path, qint64(sizeof "QuillmarshDeliveryJournal 1\ndocu") - 1));
    QVERIFY(!DeliveryJournal::read(document));
    QFile::remove(path);
    QVERIFY(appendBytes(path, "something else\ndocument x\n"));
    QVERIFY(!DeliveryJournal::read(document));
}

void TestDeliveryJournal::keyedByTheDocumentsCanonicalPath()
{
    const QString document = newDocument();
    const QString other = newDocument();
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("sub"))));
    const QString link = m_dir.filePath(QStringLiteral("sub/link.qmmsg"));
    QVERIFY(QFile::link(document, link));
    const QString roundabout = m_dir.filePath(QStringLiteral("sub/../") + QFileInfo(document).fileName());

    const QString path = DeliveryJournal::pathFor(document);
    QVERIFY(QFileInfo(path).fileName().contains(QRegularExpression(QStringLiteral("^[0-9a-f]{64}\\.journal$"))));
    QCOMPARE(DeliveryJournal::pathFor(link), path);
    QCOMPARE(DeliveryJournal::pathFor(roundabout), path);
    QVERIFY(DeliveryJournal::pathFor(other) != path);

    {
        DeliveryJournal::Writer writer;
        QVERIFY(writer.begin(link).ok());
        writer.append(entry(0, QStringLiteral("a@example.com"), QStringLiteral("Sent")));
    }
    QVERIFY(DeliveryJournal::read(roundabout));
    // The journal names its document: under another document's name it is
    // not that document's.
    QVERIFY(QFile::copy(path, DeliveryJournal::pathFor(other)));
    QVERIFY(!DeliveryJournal::read(other));

    // A real name that is not UTF-8 reads as the text of another file, with
    // U+FFFD in its place: a document reached through a link to it is known
    // by the link, never by that other file.
    const QByteArray folder = QFile::encodeName(QFileInfo(m_dir.path()).canonicalFilePath());
    const QByteArray bytes = folder + "/Real\xff.qmmsg";
    const QString lookalike = QFile::decodeName(bytes);
    QVERIFY(appendBytes(lookalike, "another document"));
    QCOMPARE(::close(::open(bytes.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)), 0);
    const QString toBytes = m_dir.filePath(QStringLiteral("sub/to bytes.qmmsg"));
    QCOMPARE(::symlink(bytes.constData(), QFile::encodeName(toBytes).constData()), 0);
    QCOMPARE(DeliveryJournal::canonicalPath(toBytes), toBytes);
    QCOMPARE(DeliveryJournal::canonicalPath(lookalike), lookalike);
    QVERIFY(DeliveryJournal::pathFor(toBytes) != DeliveryJournal::pathFor(lookalike));
    QCOMPARE(::unlink(bytes.constData()), 0);
}

void TestDeliveryJournal::runsAreKeptUntilTheSave_data()
{
    QTest::addColumn<bool>("earlierRun");
    QTest::addColumn<bool>("earlierEnded");
    QTest::addColumn<bool>("wroteAnything");
    QTest::newRow("no journal before") << false << false << true;
    QTest::newRow("no journal before, no word given") << false << false << false;
    QTest::newRow("a run that did not finish") << true << false << true;
    QTest::newRow("a run that did not finish, no word given") << true << false << false;
    QTest::newRow("a run that ended, never saved") << true << true << true;
}

void TestDeliveryJournal::runsAreKeptUntilTheSave()
{
    // A run's end leaves its words: only a save of the document puts them
    // where a crash cannot take them. Runs without a save between follow
    // one another, a later word for a record replacing an earlier one.
    QFETCH(bool, earlierRun);
    QFETCH(bool, earlierEnded);
    QFETCH(bool, wroteAnything);
    const QString document = newDocument();
    const QString path = DeliveryJournal::pathFor(document);
    QByteArray before;
    if (earlierRun) {
        DeliveryJournal::Writer writer;
        QVERIFY(writer.begin(document).ok());
        writer.append(entry(0, QStringLiteral("a@example.com"), QStringLiteral("Sent")));
        writer.append(entry(2, QStringLiteral("c@example.com"), QStringLiteral("Relay Denied")));
        QVERIFY(writer.flush());
        if (earlierEnded)
            writer.finish();
        before = readFile(path);
        if (!earlierEnded)
            // Torn by the kill that ended that run.
            QVERIFY(appendBytes(path, "record 1 My"));
    }
    QCOMPARE(DeliveryJournal::read(document).has_value(), earlierRun);
    if (earlierRun)
        QCOMPARE(DeliveryJournal::read(document)->finished, earlierEnded);
    const QStringList runsBefore = earlierRun ? DeliveryJournal::read(document)->runs : QStringList();

    DeliveryJournal::Writer writer;
    QVERIFY(writer.begin(document).ok());
    QVERIFY(writer.isActive());
    QVERIFY(!DeliveryJournal::read(document)->finished);
    if (wroteAnything) {
        writer.append(entry(1, QStringLiteral("b@example.com"), QStringLiteral("Sent")));
        writer.append(entry(2, QStringLiteral("c@example.com"), QStringLiteral("Sent")));
        QVERIFY(writer.flush());
    }
    writer.finish();
    QVERIFY(!writer.isActive());

    // In the order first journaled, each with its last word.
    QStringList expected;
    if (earlierRun)
        expected << QStringLiteral("0 a@example.com Sent")
                 << (wroteAnything ? QStringLiteral("2 c@example.com Sent")
                                   : QStringLiteral("2 c@example.com Relay Denied"));
    if (wroteAnything)
        expected << QStringLiteral("1 b@example.com Sent");
    if (wroteAnything && !earlierRun)
        expected << QStringLiteral("2 c@example.com Sent");
    const std::optional<DeliveryJournal::Contents> journal = DeliveryJournal::read(document);
    QVERIFY(journal);
    QVERIFY(journal->finished);
    QCOMPARE(described(journal->entries), expected);
    QCOMPARE(journal->runs, runsBefore + QStringList{writer.runId()});
    QVERIFY(writer.runId().contains(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$"))));
    if (earlierRun)
        QCOMPARE(readFile(path).left(before.size()), before);
    // Words given after the end go nowhere.
    const QByteArray ended = readFile(path);
    writer.append(entry(3, QStringLiteral("d@example.com"), QStringLiteral("Sent")));
    QVERIFY(writer.flush());
    QCOMPARE(readFile(path), ended);
}

void TestDeliveryJournal::aRunHoldsItsJournal()
{
    // One run per document: a second, of this process or another, is
    // refused, and nothing takes out the journal a run is writing.
    const QString document = newDocument();
    const QString path = DeliveryJournal::pathFor(document);
    DeliveryJournal::Writer first;
    QVERIFY(first.begin(document).ok());
    first.append(entry(0, QStringLiteral("a@example.com"), QStringLiteral("Sent")));
    QVERIFY(first.flush());
    QVERIFY(DeliveryJournal::inUse(document));

    DeliveryJournal::Writer second;
    const Failure refused = second.begin(document);
    QVERIFY(refused.failed());
    QCOMPARE(refused.text(), QStringLiteral("The delivery was not started, because this message is being delivered "
                                            "already, in another window or another copy of Quillmarsh. Try again "
                                            "once that delivery has ended."));
    QVERIFY(!second.isActive());
    const PrivateMounts::ChildResult other =
        PrivateMounts::runInChild([&] { return DeliveryJournal::Writer().begin(document).text().toUtf8(); });
    QCOMPARE(QString::fromUtf8(other.output), refused.text());

    QVERIFY(!DeliveryJournal::remove(document));
    QVERIFY(QFile::exists(path));
    QCOMPARE(described(DeliveryJournal::read(document)->entries), QStringList{QStringLiteral("0 a@example.com Sent")});

    first.finish();
    QVERIFY(!DeliveryJournal::inUse(document));
    QVERIFY(second.begin(document).ok());
    second.finish();
    QVERIFY(DeliveryJournal::remove(document));
    QVERIFY(!QFile::exists(path));
}

void TestDeliveryJournal::runsLeaveTheJournalOneByOne()
{
    // A window's save takes out the runs whose words it holds; the words
    // of the others, in no file yet, stay as they were.
    const QString document = newDocument();
    const QString path = DeliveryJournal::pathFor(document);
    const QByteArray header = journalHeading(document);
    QVERIFY(!header.isEmpty());
    // Earlier versions' runs that died: one without an id, one without the
    // time it began.
    const QString untimedRun = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QByteArray legacy = "run\nrecord 1 My%20Recipients 0 a%40example.com Sent\nrun " + untimedRun.toLatin1()
        + "\nrecord 1 My%20Recipients 3 d%40example.com Sent\n";
    QVERIFY(QFile::resize(path, 0) && appendBytes(path, header + legacy));
    const QString legacyRun = DeliveryJournal::read(document)->runs.value(0);
    QVERIFY(legacyRun.contains(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$"))));
    QCOMPARE(DeliveryJournal::read(document)->runs.value(1), untimedRun);
    QVERIFY(!DeliveryJournal::read(document)->newestBegan.isValid());

    DeliveryJournal::Writer first;
    const QDateTime firstBegins = QDateTime::currentDateTimeUtc().addMSecs(-1000);
    QVERIFY(first.begin(document).ok());
    first.append(entry(1, QStringLiteral("b@example.com"), QStringLiteral("Sent")));
    QVERIFY(first.finish());
    const qsizetype firstEnds = readFile(path).size();
    DeliveryJournal::Writer second;
    QVERIFY(second.begin(document).ok());
    second.append(entry(0, QStringLiteral("a@example.com"), QStringLiteral("Relay Denied")));
    second.append(entry(2, QStringLiteral("c@example.com"), QStringLiteral("Sent")));
    QVERIFY(second.finish());
    const QDateTime secondBegan = QDateTime::currentDateTimeUtc();
    const QByteArray secondLines = readFile(path).mid(firstEnds);

    QCOMPARE(DeliveryJournal::read(document)->runs,
             (QStringList{legacyRun, untimedRun, first.runId(), second.runId()}));
    // Each run says when it began, to the second; the latest is the one told.
    QVERIFY2(secondLines.startsWith(QByteArray("run " + second.runId().toLatin1() + ' ')), secondLines.constData());
    const QDateTime newest = DeliveryJournal::read(document)->newestBegan;
    QVERIFY2(newest >= firstBegins && newest <= secondBegan, qPrintable(newest.toString(Qt::ISODate)));
    const QDateTime firstBegan = DeliveryJournal::read(document, [&](const QString &run) {
                                     return run != second.runId();
                                 })->newestBegan;
    QVERIFY(firstBegan.isValid() && firstBegan <= newest);
    // Read without one of them, a record's word is the last the others gave.
    const std::optional<DeliveryJournal::Contents> others =
        DeliveryJournal::read(document, [&](const QString &run) { return run != second.runId(); });
    QCOMPARE(described(others->entries),
             (QStringList{QStringLiteral("0 a@example.com Sent"), QStringLiteral("3 d@example.com Sent"),
                          QStringLiteral("1 b@example.com Sent")}));
    QCOMPARE(others->runs, (QStringList{legacyRun, untimedRun, first.runId()}));

    QVERIFY(DeliveryJournal::removeRuns(document, {first.runId()}).ok());
    QCOMPARE(readFile(path), header + legacy + secondLines);
    QCOMPARE(DeliveryJournal::read(document)->runs, (QStringList{legacyRun, untimedRun, second.runId()}));
    QCOMPARE(mode(path), 0600);

    // Never under a run that is writing the journal.
    DeliveryJournal::Writer running;
    QVERIFY(running.begin(document).ok());
    const QByteArray during = readFile(path);
    const Failure refused = DeliveryJournal::removeRuns(document, {second.runId()});
    QCOMPARE(refused.text(), QStringLiteral("The delivery journal %1 could not be rewritten: a delivery is writing it.")
                                 .arg(path));
    QCOMPARE(readFile(path), during);
    QVERIFY(running.finish());

    // Once no run left has a word in it, the journal goes.
    QVERIFY(DeliveryJournal::removeRuns(document, {legacyRun, untimedRun, second.runId()}).ok());
    QVERIFY(!QFile::exists(path));
    QVERIFY(DeliveryJournal::removeRuns(document, {second.runId()}).ok());
    QCOMPARE(QDir(DeliveryJournal::folder()).entryList(QDir::Files).filter(QFileInfo(path).fileName()), QStringList{});
}

// The question says when the words it offers were given: when the last
// run that gave one began. Each row: the runs after the heading.
void TestDeliveryJournal::whenTheLastRunBegan_data()
{
    QTest::addColumn<QByteArray>("runs");
    QTest::addColumn<QString>("began"); // ISO 8601; empty: not known
    const QByteArray word = "record 1 My%20Recipients 0 a%40example.com Sent\n";
    QTest::newRow("an earlier version's runs") << "run\n" + word + "run 0123456789abcdef0123456789abcdef\n" + word
                                               << "";
    QTest::newRow("two runs") << "run a1 2026-10-01T08:00:00Z\n" + word + "ended\nrun b2 2026-11-02T21:40:00Z\n"
            + word
                              << "2026-11-02T21:40:00Z";
    // A run stopped before its first message gave no word of its own.
    QTest::newRow("the last run gave no word")
        << "run a1 2026-10-01T08:00:00Z\n" + word + "ended\nrun b2 2026-11-02T21:40:00Z\nended\n"
        << "2026-10-01T08:00:00Z";
    QTest::newRow("an earlier version's run last")
        << "run a1 2026-10-01T08:00:00Z\n" + word + "ended\nrun b2\n" + word << "";
    QTest::newRow("a time that does not parse") << "run a1 yesterday\n" + word << "";
}

void TestDeliveryJournal::whenTheLastRunBegan()
{
    QFETCH(QByteArray, runs);
    QFETCH(QString, began);
    const QString document = newDocument();
    const QString path = DeliveryJournal::pathFor(document);
    const QByteArray header = journalHeading(document);
    QVERIFY(!header.isEmpty());
    QVERIFY(QFile::resize(path, 0) && appendBytes(path, header + runs));
    const std::optional<DeliveryJournal::Contents> journal = DeliveryJournal::read(document);
    QVERIFY(journal);
    QCOMPARE(journal->newestBegan, began.isEmpty() ? QDateTime() : QDateTime::fromString(began, Qt::ISODate));
    QCOMPARE(journal->runs.size(), runs.count("run"));
    QVERIFY(DeliveryJournal::remove(document));
}

void TestDeliveryJournal::syncedOffTheWritingThread()
{
    // Against a power cut: the file and its name in the folder as soon as
    // it is made, then what was written, again and again while the run
    // goes, and at its end; never on the thread that writes, which a slow
    // disk would hold up.
    const QString document = newDocument();
    SyncRecorder::clear();
    DeliveryJournal::Writer writer;
    QVERIFY(writer.begin(document).ok());
    const QString file = QFileInfo(DeliveryJournal::pathFor(document)).canonicalFilePath();
    const QString folder = QFileInfo(DeliveryJournal::folder()).canonicalFilePath();
    const auto seen = [] {
        QStringList lines;
        for (const SyncRecorder::Call &call : SyncRecorder::calls())
            lines.append(call.what + QLatin1Char(' ') + call.path);
        return lines.join(QLatin1Char('\n'));
    };
    QTRY_VERIFY2(SyncRecorder::syncsOf(file) >= 1 && SyncRecorder::syncsOf(folder) >= 1, qPrintable(seen()));
    for (int round = 1; round <= 2; ++round) {
        const int before = SyncRecorder::syncsOf(file);
        writer.append(entry(round, QStringLiteral("a%1@example.com").arg(round), QStringLiteral("Sent")));
        QVERIFY(writer.flush());
        QTRY_VERIFY_WITH_TIMEOUT(SyncRecorder::syncsOf(file) > before, 5000);
    }
    // Written and ended at once: the end's sync does not wait for its turn.
    const int before = SyncRecorder::syncsOf(file);
    writer.append(entry(9, QStringLiteral("z@example.com"), QStringLiteral("Sent")));
    QVERIFY(writer.flush());
    writer.finish();
    QTRY_VERIFY(SyncRecorder::syncsOf(file) > before);
    for (const SyncRecorder::Call &call : SyncRecorder::calls())
        QVERIFY2(!call.onMainThread, qPrintable(call.what + QLatin1Char(' ') + call.path));
}

void TestDeliveryJournal::aSyncThatFailsAfterTheRunIsTold_data()
{
    QTest::addColumn<bool>("handler");
    QTest::newRow("to the run") << true;
    QTest::newRow("to the debug log, without a run to tell") << false;
}

void TestDeliveryJournal::aSyncThatFailsAfterTheRunIsTold()
{
    // The end's sync runs once the run has let the journal go: a disk that
    // fails it still reaches whoever can ask the user to save.
    QFETCH(bool, handler);
    const QString document = newDocument();
    LogRecorder log;
    QStringList told;
    DeliveryJournal::Writer writer;
    if (handler)
        writer.setLateFailureHandler([&told](const QString &failure) { told.append(failure); });
    SyncRecorder::clear();
    QVERIFY(writer.begin(document).ok());
    const QString file = QFileInfo(DeliveryJournal::pathFor(document)).canonicalFilePath();
    const QString folder = QFileInfo(DeliveryJournal::folder()).canonicalFilePath();
    // The sync of the file as it was made is over.
    QTRY_VERIFY(SyncRecorder::syncsOf(folder) >= 1);
    SyncRecorder::failSyncsOf(file, EIO);
    const auto healed = qScopeGuard([] { SyncRecorder::failSyncsOf(QString(), 0); });
    writer.append(entry(0, QStringLiteral("a@example.com"), QStringLiteral("Sent")));
    QVERIFY(writer.flush());
    QVERIFY(writer.finish());
    const QString failure = DeliveryJournal::pathFor(document) + QStringLiteral(": Input/output error");
    const QString prefix = handler ? QString() : QStringLiteral("The delivery journal could not be synced after its run: ");
    const auto seen = [&] { return handler ? told : log.logLines().filter(failure); };
    QTRY_COMPARE(seen().size(), 1);
    QVERIFY2(seen().constFirst().startsWith(prefix + failure), qPrintable(seen().constFirst()));
}

void TestDeliveryJournal::aJournalThatCannotBeMade_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("reason");
    QTest::newRow("the journals' folder is a file") << QStringLiteral("file") << QStringLiteral("Not a folder");
    QTest::newRow("a read-only disk") << QStringLiteral("read-only") << QStringLiteral("read-only");
    QTest::newRow("a full disk") << QStringLiteral("full") << QStringLiteral("No space left");
}

void TestDeliveryJournal::aJournalThatCannotBeMade()
{
    // The run cannot start then: the failure says why and where.
    QFETCH(QString, place);
    QFETCH(QString, reason);
    const QString document = newDocument();
    const QString journals = DeliveryJournal::folder();
    QVERIFY(QDir().mkpath(journals));
    const PrivateMounts::ChildResult child = PrivateMounts::runInChild([&]() -> QByteArray {
        if (place == QLatin1String("file")) {
            QDir(journals).removeRecursively();
            QFile file(journals);
            if (!file.open(QIODevice::WriteOnly))
                return "setup failed";
        } else {
            if (!PrivateMounts::enterOwnMountNamespace() || !PrivateMounts::mountTmpfs(journals, 64 * 1024))
                return PrivateMounts::skipMarker();
            if (place == QLatin1String("read-only")) {
                if (!PrivateMounts::remountReadOnly(journals))
                    return PrivateMounts::skipMarker();
            } else {
                QFile filler(journals + QStringLiteral("/filler"));
                if (!filler.open(QIODevice::WriteOnly))
                    return "setup failed";
                while (filler.write(QByteArray(4096, 'x')) > 0) {
                }
            }
        }
        DeliveryJournal::Writer writer;
        const Failure failure = writer.begin(document);
        const bool left = QFile::exists(DeliveryJournal::pathFor(document));
        return failure.text().toUtf8() + (writer.isActive() ? "\nactive" : "") + (left ? "\nfile left" : "");
    });
    if (place == QLatin1String("file")) {
        QVERIFY(QFile::remove(journals));
        QVERIFY(QDir().mkpath(journals));
    }
    if (child.output == PrivateMounts::skipMarker())
        QSKIP("No private mounts on this system.");
    const QString text = QString::fromUtf8(child.output);
    QVERIFY2(text.startsWith(QStringLiteral("The delivery was not started, because its journal could not be made. "
                                            "The journal keeps the recipients' statuses safe from a crash until "
                                            "this message is saved.\n\n")),
             qPrintable(text));
    QVERIFY2(text.contains(reason, Qt::CaseInsensitive), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("\n\n") + DeliveryJournal::pathFor(document)), qPrintable(text));
}

void TestDeliveryJournal::wordsFindTheirRecords_data()
{
    // The document as last saved: its lists, in file order, each as
    // "name: address, address...". The journal's entries as
    // "list number|list name|index|address|word", with "|run" after it for
    // the entries of a later run than the first.
    QTest::addColumn<QStringList>("lists");
    QTest::addColumn<QStringList>("entries");
    // The words the records of the lists end with after applying, "-" for
    // none, as "list: word, word...".
    QTest::addColumn<QStringList>("applied");
    QTest::addColumn<int>("missing");
    // The words the question counts, as it lists them.
    QTest::addColumn<QString>("counted");

    const QStringList three = {QStringLiteral("R: a, b, c"), QStringLiteral("S: s")};
    QTest::newRow("every record where the run saw it")
        << three << QStringList{QStringLiteral("1|R|0|a|Sent"), QStringLiteral("1|R|2|c|Bounced")}
        << QStringList{QStringLiteral("R: Sent, -, Bounced"), QStringLiteral("S: -")} << 0
        << QStringLiteral("1 Bounced, 1 Sent");
    QTest::newRow("records moved since the save (the run saw unsaved edits)")
        << three << QStringList{QStringLiteral("1|R|5|b|Sent"), QStringLiteral("1|R|0|c|Relay Denied")}
        << QStringList{QStringLiteral("R: -, Sent, Relay Denied"), QStringLiteral("S: -")} << 0
        << QStringLiteral("1 Relay Denied, 1 Sent");
    QTest::newRow("a record added and never saved")
        << three << QStringList{QStringLiteral("1|R|0|a|Sent"), QStringLiteral("1|R|3|new|Sent")}
        << QStringList{QStringLiteral("R: Sent, -, -"), QStringLiteral("S: -")} << 1 << QStringLiteral("2 Sent");
    QTest::newRow("lists reordered: found by name")
        << QStringList{QStringLiteral("S: s"), QStringLiteral("R: a, b, c")}
        << QStringList{QStringLiteral("1|R|1|b|Sent")}
        << QStringList{QStringLiteral("S: -"), QStringLiteral("R: -, Sent, -")} << 0 << QStringLiteral("1 Sent");
    // The run saw the list renamed in the window, and the file still has
    // its old name: the list at its number, where its records agree.
    QTest::newRow("list renamed and not saved: found by its number")
        << QStringList{QStringLiteral("Before: a, b, c")} << QStringList{QStringLiteral("1|R|1|b|Sent")}
        << QStringList{QStringLiteral("Before: -, Sent, -")} << 0 << QStringLiteral("1 Sent");
    // Found by its number alone, a record is only the one in its place:
    // the list there may be another.
    QTest::newRow("list renamed, a record moved: missing")
        << QStringList{QStringLiteral("Before: a, b, c")}
        << QStringList{QStringLiteral("1|R|1|b|Sent"), QStringLiteral("1|R|0|c|Bounced")}
        << QStringList{QStringLiteral("Before: -, Sent, -")} << 1 << QStringLiteral("1 Bounced, 1 Sent");
    QTest::newRow("another list at its number: missing")
        << QStringList{QStringLiteral("Other: x, y, z")} << QStringList{QStringLiteral("1|R|1|b|Sent")}
        << QStringList{QStringLiteral("Other: -, -, -")} << 1 << QStringLiteral("1 Sent");
    QTest::newRow("no such list") << three << QStringList{QStringLiteral("4|Gone|0|a|Sent")}
                                  << QStringList{QStringLiteral("R: -, -, -"), QStringLiteral("S: -")} << 1
                                  << QStringLiteral("1 Sent");
    // Two records with one address: the one in place keeps its own word,
    // the moved entry takes the other.
    QTest::newRow("the same address twice")
        << QStringList{QStringLiteral("R: x, a, x")}
        << QStringList{QStringLiteral("1|R|0|x|Bounced"), QStringLiteral("1|R|1|x|Sent")}
        << QStringList{QStringLiteral("R: Bounced, -, Sent")} << 0 << QStringLiteral("1 Bounced, 1 Sent");
    QTest::newRow("the same address, one record left")
        << QStringList{QStringLiteral("R: x, a")}
        << QStringList{QStringLiteral("1|R|7|x|Sent"), QStringLiteral("1|R|9|x|Sent")}
        << QStringList{QStringLiteral("R: Sent, -")} << 1 << QStringLiteral("2 Sent");

    // Two runs name one record two ways when something changed between
    // them: the later run's word is the one it keeps, and the earlier
    // entry is neither applied nor counted, nor missing.
    QTest::newRow("list renamed between two runs, not saved")
        << QStringList{QStringLiteral("R: a, b, c")}
        << QStringList{QStringLiteral("1|R|0|a|Bounced"), QStringLiteral("1|R|1|b|Sent"),
                       QStringLiteral("1|R|2|c|Sent"), QStringLiteral("1|New|0|a|Sent|1")}
        << QStringList{QStringLiteral("R: Sent, Sent, Sent")} << 0 << QStringLiteral("3 Sent");
    QTest::newRow("list renamed between two runs, and saved")
        << QStringList{QStringLiteral("New: a, b, c")}
        << QStringList{QStringLiteral("1|R|0|a|Bounced"), QStringLiteral("1|R|1|b|Sent"),
                       QStringLiteral("1|New|0|a|Sent|1")}
        << QStringList{QStringLiteral("New: Sent, Sent, -")} << 0 << QStringLiteral("2 Sent");
    QTest::newRow("a record deleted above between two runs, not saved")
        << QStringList{QStringLiteral("R: a, b, c")}
        << QStringList{QStringLiteral("1|R|0|a|Sent"), QStringLiteral("1|R|2|c|Bounced"),
                       QStringLiteral("1|R|1|c|Sent|1")}
        << QStringList{QStringLiteral("R: Sent, -, Sent")} << 0 << QStringLiteral("2 Sent");
    QTest::newRow("a record deleted above between two runs, and saved")
        << QStringList{QStringLiteral("R: a, c")}
        << QStringList{QStringLiteral("1|R|0|a|Sent"), QStringLiteral("1|R|2|c|Bounced"),
                       QStringLiteral("1|R|1|c|Sent|1")}
        << QStringList{QStringLiteral("R: Sent, Sent")} << 0 << QStringLiteral("2 Sent");
    QTest::newRow("a record inserted above between two runs, not saved")
        << QStringList{QStringLiteral("R: a, b, c")}
        << QStringList{QStringLiteral("1|R|1|b|Bounced"), QStringLiteral("1|R|2|b|Sent|1")}
        << QStringList{QStringLiteral("R: -, Sent, -")} << 0 << QStringLiteral("1 Sent");
    QTest::newRow("a record inserted above between two runs, and saved")
        << QStringList{QStringLiteral("R: new, a, b, c")}
        << QStringList{QStringLiteral("1|R|1|b|Bounced"), QStringLiteral("1|R|2|b|Sent|1")}
        << QStringList{QStringLiteral("R: -, -, Sent, -")} << 0 << QStringLiteral("1 Sent");
    // Of two records with one address, the later run's entry names the one
    // nearest to where it saw it.
    QTest::newRow("the same address twice, a record inserted above between two runs")
        << QStringList{QStringLiteral("R: x, a, x")}
        << QStringList{QStringLiteral("1|R|0|x|Bounced"), QStringLiteral("1|R|2|x|Bounced"),
                       QStringLiteral("1|R|3|x|Sent|1")}
        << QStringList{QStringLiteral("R: Bounced, -, Sent")} << 0 << QStringLiteral("1 Bounced, 1 Sent");
    // One address twice: an entry looked up by address takes the record
    // nobody names before one that an older run names in its place.
    QTest::newRow("the same address twice, a record deleted between them before the later run")
        << QStringList{QStringLiteral("R: x, d, x")}
        << QStringList{QStringLiteral("1|R|0|x|Sent"), QStringLiteral("1|R|1|x|Sent|1")}
        << QStringList{QStringLiteral("R: Sent, -, Sent")} << 0 << QStringLiteral("2 Sent");
    QTest::newRow("the same address twice, a record added above both and not saved")
        << QStringList{QStringLiteral("R: x, x")}
        << QStringList{QStringLiteral("1|R|2|x|Sent"), QStringLiteral("1|R|1|x|Sent|1")}
        << QStringList{QStringLiteral("R: Sent, Sent")} << 0 << QStringLiteral("2 Sent");
    QTest::newRow("three runs, one record")
        << QStringList{QStringLiteral("R: a, b")}
        << QStringList{QStringLiteral("1|R|1|b|Bounced"), QStringLiteral("1|Renamed|1|b|Relay Denied|1"),
                       QStringLiteral("1|Again|1|b|Sent|2")}
        << QStringList{QStringLiteral("R: -, Sent")} << 0 << QStringLiteral("1 Sent");
}

void TestDeliveryJournal::wordsFindTheirRecords()
{
    QFETCH(QStringList, lists);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, applied);
    QFETCH(int, missing);
    QFETCH(QString, counted);
    QList<QMAddressListRef> document;
    for (const QString &text : lists) {
        const QString name = text.section(QStringLiteral(": "), 0, 0);
        document.append(list(name, text.section(QStringLiteral(": "), 1).split(QStringLiteral(", "))));
    }
    DeliveryJournal::Contents journal;
    for (const QString &text : entries) {
        const QStringList fields = text.split(QLatin1Char('|'));
        journal.entries.append(entry(fields.at(2).toLongLong(), fields.at(3), fields.at(4), fields.at(1),
                                     fields.at(0).toInt()));
        journal.entries.last().runOrder = fields.value(5).toInt();
    }
    const DeliveryJournal::Matched matched = DeliveryJournal::match(journal, document);
    QCOMPARE(matched.missing, qsizetype(missing));
    for (const DeliveryJournal::Matched::Found &found : matched.found)
        found.record->Status = found.word;
    QStringList words;
    for (const QMAddressListRef &made : document) {
        QStringList statuses;
        for (const QMContactEntryRef &record : made->Records)
            statuses.append(record->Status == QLatin1String("Ready") ? QStringLiteral("-") : record->Status);
        words.append(made->Name + QStringLiteral(": ") + statuses.join(QStringLiteral(", ")));
    }
    QCOMPARE(words, applied);

    QStringList counts;
    for (const auto &[word, count] : matched.wordCounts)
        counts.append(QStringLiteral("%1 %2").arg(count).arg(word));
    QCOMPARE(counts.join(QStringLiteral(", ")), counted);
}

void TestDeliveryJournal::wordsTheOthersCarry_data()
{
    // The lists as in wordsFindTheirRecords, "address=status" where a record
    // is not "Ready"; the journal names records of the first list by index.
    QTest::addColumn<QStringList>("lists");
    QTest::addColumn<QList<int>>("named");
    QTest::addColumn<QStringList>("others");
    const QStringList imported = {QStringLiteral("R: a=Imported, b=Imported, c=Imported"),
                                  QStringLiteral("S: s=Flagged")};
    QTest::newRow("imported, one mailed") << imported << QList<int>{0} << QStringList{QStringLiteral("Imported")};
    QTest::newRow("every one named") << imported << QList<int>{0, 1, 2} << QStringList{};
    QTest::newRow("the others differ")
        << QStringList{QStringLiteral("R: a=Imported, b, c=Sent, d=Imported")} << QList<int>{0}
        << QStringList{QStringLiteral("Ready"), QStringLiteral("Sent"), QStringLiteral("Imported")};
}

void TestDeliveryJournal::wordsTheOthersCarry()
{
    QFETCH(QStringList, lists);
    QFETCH(QList<int>, named);
    QFETCH(QStringList, others);
    QList<QMAddressListRef> document;
    for (const QString &text : lists)
        document.append(list(text.section(QStringLiteral(": "), 0, 0),
                             text.section(QStringLiteral(": "), 1).split(QStringLiteral(", "))));
    DeliveryJournal::Contents journal;
    for (const int index : named)
        journal.entries.append(entry(index, document.at(0)->Records.at(index)->EMailAddress, QStringLiteral("Sent"),
                                     document.at(0)->Name));
    QCOMPARE(DeliveryJournal::match(journal, document).otherWords, others);
}

QTEST_GUILESS_MAIN(TestDeliveryJournal)
#include "tst_deliveryjournal.moc"

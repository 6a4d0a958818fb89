// SPDX-License-Identifier: GPL-3.0-or-later
// The delivery journal's file: where it lives and who may read it, what a
// run writes and what is read back (a line torn by a kill left out, a
// message sent without an answer until its answer), what a run that ends
// takes out again, and how its words find the records of the document as it
// was last saved.
#include "model/DeliveryJournal.h"

#include "platform/system/StateFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>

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
    void aRunThatEndsTakesOutItsLines_data();
    void aRunThatEndsTakesOutItsLines();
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
        QVERIFY(writer.begin(document));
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
        QVERIFY(writer.begin(document));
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
        QVERIFY(writer.begin(document));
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
    QVERIFY(writer.begin(document));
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
        QVERIFY(writer.begin(link));
        writer.append(entry(0, QStringLiteral("a@example.com"), QStringLiteral("Sent")));
    }
    QVERIFY(DeliveryJournal::read(roundabout));
    // The journal names its document: under another document's name it is
    // not that document's.
    QVERIFY(QFile::copy(path, DeliveryJournal::pathFor(other)));
    QVERIFY(!DeliveryJournal::read(other));
}

void TestDeliveryJournal::aRunThatEndsTakesOutItsLines_data()
{
    QTest::addColumn<bool>("earlierRun");
    QTest::addColumn<bool>("wroteAnything");
    QTest::newRow("no journal before") << false << true;
    QTest::newRow("no journal before, no word given") << false << false;
    QTest::newRow("words of a run that did not finish") << true << true;
    QTest::newRow("words of a run that did not finish, no word given") << true << false;
}

void TestDeliveryJournal::aRunThatEndsTakesOutItsLines()
{
    QFETCH(bool, earlierRun);
    QFETCH(bool, wroteAnything);
    const QString document = newDocument();
    const QString path = DeliveryJournal::pathFor(document);
    QByteArray before;
    if (earlierRun) {
        DeliveryJournal::Writer writer;
        QVERIFY(writer.begin(document));
        writer.append(entry(0, QStringLiteral("a@example.com"), QStringLiteral("Sent")));
        QVERIFY(writer.flush());
        before = readFile(path);
        // Torn by the kill that ended that run.
        QVERIFY(appendBytes(path, "record 1 My"));
    }
    DeliveryJournal::Writer writer;
    QVERIFY(writer.begin(document));
    QVERIFY(writer.isActive());
    if (wroteAnything) {
        writer.append(entry(1, QStringLiteral("b@example.com"), QStringLiteral("Sent")));
        writer.append(entry(2, QStringLiteral("c@example.com"), QStringLiteral("Cancelled")));
        QVERIFY(writer.flush());
        QCOMPARE(DeliveryJournal::read(document)->entries.size(), earlierRun ? 3 : 2);
    }
    writer.finish();
    QVERIFY(!writer.isActive());
    if (earlierRun) {
        QCOMPARE(readFile(path).left(before.size()), before);
        QCOMPARE(described(DeliveryJournal::read(document)->entries),
                 QStringList{QStringLiteral("0 a@example.com Sent")});
    } else {
        QVERIFY(!QFile::exists(path));
    }
    // Words given after the end go nowhere.
    writer.append(entry(3, QStringLiteral("d@example.com"), QStringLiteral("Sent")));
    QVERIFY(writer.flush());
    QCOMPARE(QFile::exists(path), earlierRun);
}

void TestDeliveryJournal::wordsFindTheirRecords_data()
{
    // The document as last saved: its lists, in file order, each as
    // "name: address, address...". The journal's entries as
    // "list number|list name|index|address|word".
    QTest::addColumn<QStringList>("lists");
    QTest::addColumn<QStringList>("entries");
    // The words the records of the lists end with after applying, "-" for
    // none, as "list: word, word...".
    QTest::addColumn<QStringList>("applied");
    QTest::addColumn<int>("missing");

    const QStringList three = {QStringLiteral("R: a, b, c"), QStringLiteral("S: s")};
    QTest::newRow("every record where the run saw it")
        << three << QStringList{QStringLiteral("1|R|0|a|Sent"), QStringLiteral("1|R|2|c|Bounced")}
        << QStringList{QStringLiteral("R: Sent, -, Bounced"), QStringLiteral("S: -")} << 0;
    QTest::newRow("records moved since the save (the run saw unsaved edits)")
        << three << QStringList{QStringLiteral("1|R|5|b|Sent"), QStringLiteral("1|R|0|c|Relay Denied")}
        << QStringList{QStringLiteral("R: -, Sent, Relay Denied"), QStringLiteral("S: -")} << 0;
    QTest::newRow("a record added and never saved")
        << three << QStringList{QStringLiteral("1|R|0|a|Sent"), QStringLiteral("1|R|3|new|Sent")}
        << QStringList{QStringLiteral("R: Sent, -, -"), QStringLiteral("S: -")} << 1;
    QTest::newRow("lists reordered: found by name")
        << QStringList{QStringLiteral("S: s"), QStringLiteral("R: a, b, c")}
        << QStringList{QStringLiteral("1|R|1|b|Sent")}
        << QStringList{QStringLiteral("S: -"), QStringLiteral("R: -, Sent, -")} << 0;
    QTest::newRow("list renamed: found by number")
        << QStringList{QStringLiteral("Renamed: a, b, c")} << QStringList{QStringLiteral("1|R|1|b|Sent")}
        << QStringList{QStringLiteral("Renamed: -, Sent, -")} << 0;
    QTest::newRow("no such list") << three << QStringList{QStringLiteral("4|Gone|0|a|Sent")}
                                  << QStringList{QStringLiteral("R: -, -, -"), QStringLiteral("S: -")} << 1;
    // Two records with one address: the one in place keeps its own word,
    // the moved entry takes the other.
    QTest::newRow("the same address twice")
        << QStringList{QStringLiteral("R: x, a, x")}
        << QStringList{QStringLiteral("1|R|0|x|Bounced"), QStringLiteral("1|R|1|x|Sent")}
        << QStringList{QStringLiteral("R: Bounced, -, Sent")} << 0;
    QTest::newRow("the same address, one record left")
        << QStringList{QStringLiteral("R: x, a")}
        << QStringList{QStringLiteral("1|R|7|x|Sent"), QStringLiteral("1|R|9|x|Sent")}
        << QStringList{QStringLiteral("R: Sent, -")} << 1;
}

void TestDeliveryJournal::wordsFindTheirRecords()
{
    QFETCH(QStringList, lists);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, applied);
    QFETCH(int, missing);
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

    qsizetype counted = 0;
    for (const auto &[word, count] : matched.wordCounts)
        counted += count;
    QCOMPARE(counted, entries.size());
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

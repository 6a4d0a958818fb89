// SPDX-License-Identifier: GPL-3.0-or-later
// List files: written from one document and read into another as new
// lists, hostile and odd files, and the proposed names.
#include "export/ExportFileName.h"
#include "export/ListFileExport.h"
#include "import/ListFileImport.h"
#include "support/AvailableMemory.h"
#include "support/LogRecorder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Each slot writes list files into one temporary folder and reads them back through the import.
// The read flag asks for address lists when true and variable lists when false. Nothing here opens
// a dialog; failures come back as text and are checked against LogRecorder, which must record no
// alerts.
class TestListFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void addressListRoundTrip();
    void variableListRoundTrip();
    void listChildren_data();
    void listChildren();
    void unreadableFiles_data();
    void unreadableFiles();
    void failedWriteKeepsTheTarget();
    void tooLargeForMemoryIsRefusedBeforeReading();
    void proposedNames_data();
    void proposedNames();

private:
    // Writes the bytes to a fresh file in m_dir and returns its path. Any open or short-write
    // error ends the whole run with qFatal, because every data row after it would test a missing
    // fixture.
    QString writeFile(const QByteArray &bytes);
    QTemporaryDir m_dir;
    // Counts the fixtures written, so that each call gets its own name: list1.qmal, list2.qmal,
    // and so on.
    int m_files = 0;
};

void TestListFile::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

QString TestListFile::writeFile(const QByteArray &bytes)
{
    const QString path = m_dir.filePath(QStringLiteral("list%1.qmal").arg(++m_files));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture");
    return path;
}

void TestListFile::addressListRoundTrip()
{
    QMAddressList source;
    // The ampersand, angle brackets and percent sign must survive escaping in the XML and come
    // back unchanged.
    source.Name = QStringLiteral("Leads & <friends> 100%");
    source.ExtraFieldNames = {QStringLiteral("City"), QStringLiteral("Notes")};
    const QList<QStringList> rows{
        {"Ann", "Lee", "ACME, Inc.", "ann@example.com", "Sent", "ab-1", "Zürich", "line one\nline \"two\""},
        {"Bo", "", "", "bo@example.com", "Unsubscribe", "", "", "%20 & ]]>"},
    };
    for (const QStringList &row : rows) {
        auto record = std::make_shared<QMContactEntry>(source);
        record->FirstName = row.at(0);
        record->LastName = row.at(1);
        record->CompanyName = row.at(2);
        record->EMailAddress = row.at(3);
        record->Status = row.at(4);
        record->AddressBookUUID = row.at(5);
        record->ExtraFieldValues.insert(QStringLiteral("City"), row.at(6));
        record->ExtraFieldValues.insert(QStringLiteral("Notes"), row.at(7));
        // The mailing flags are set here so the import can be shown to clear them; the ids 40 and
        // 41 are set so they can be shown to be renumbered.
        record->ChosenForMailing = true;
        record->HasAttemptedDelivery = true;
        record->HasSetStatusThisMailing = true;
        record->UniqueID = 40 + qint32(source.Records.size());
        source.Records.append(record);
    }
    FolderItem target(m_dir.filePath(ListFileExport::proposedName(source)));
    QVERIFY(ListFileExport::write(source, target).ok());

    QFile written(target.path());
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray xml = written.readAll();
    QVERIFY(xml.contains("<QMAddressListDocument>"));
    // Exactly one List element means the one list was written once, not once per record.
    QCOMPARE(xml.count("<List>"), 1);

    const ListFileImport::Outcome outcome = ListFileImport::read(target, true);
    QVERIFY(outcome.read);
    QCOMPARE(outcome.addressLists.size(), 1);
    QVERIFY(outcome.variableLists.isEmpty());

    // The second document already holds lists with the ids 3 and 5.
    QList<QMAddressListRef> document{std::make_shared<QMAddressList>(), std::make_shared<QMAddressList>()};
    document[0]->UniqueID = 3;
    document[1]->UniqueID = 5;
    ListFileImport::appendAddressLists(document, outcome.addressLists);
    QCOMPARE(document.size(), 3);
    const QMAddressList &imported = *document.last();
    // The new list takes one more than the largest id already present (5 gives 6), not the count
    // plus one, which would be 3.
    QCOMPARE(imported.UniqueID, 6);
    QCOMPARE(imported.Name, source.Name);
    QCOMPARE(imported.ExtraFieldNames, source.ExtraFieldNames);
    QCOMPARE(imported.Records.size(), source.Records.size());
    for (qsizetype i = 0; i < source.Records.size(); ++i) {
        const QMContactEntry &was = *source.Records.at(i);
        const QMContactEntry &now = *imported.Records.at(i);
        QCOMPARE(now.FirstName, was.FirstName);
        QCOMPARE(now.LastName, was.LastName);
        QCOMPARE(now.CompanyName, was.CompanyName);
        QCOMPARE(now.EMailAddress, was.EMailAddress);
        QCOMPARE(now.Status, was.Status);
        QCOMPARE(now.AddressBookUUID, was.AddressBookUUID);
        QCOMPARE(now.ExtraFieldValues, was.ExtraFieldValues);
        // Imported records are renumbered from 1 in file order, so the source ids 40 and 41 become
        // 1 and 2.
        QCOMPARE(now.UniqueID, qint32(i + 1));
        QVERIFY(!now.ChosenForMailing && !now.HasAttemptedDelivery && !now.HasSetStatusThisMailing);
    }
}

void TestListFile::variableListRoundTrip()
{
    QMVariableList greetings;
    greetings.Name = QStringLiteral("Greetings");
    // A list with no records must still write a file that reads back as one named, empty list.
    FolderItem empty(m_dir.filePath(QStringLiteral("empty.qmvl")));
    QVERIFY(ListFileExport::write(greetings, empty).ok());
    ListFileImport::Outcome outcome = ListFileImport::read(empty, false);
    QCOMPARE(outcome.variableLists.size(), 1);
    QCOMPARE(outcome.variableLists.first()->Name, QStringLiteral("Greetings"));
    QVERIFY(outcome.variableLists.first()->Records.isEmpty());

    // The ampersand and angle brackets in the second value test escaping in a variable list too.
    for (const char *value : {"Hello", "Dear <friend> & co"}) {
        auto variable = std::make_shared<QMVariable>();
        variable->Value = QString::fromUtf8(value);
        greetings.Records.append(variable);
    }
    FolderItem target(m_dir.filePath(ListFileExport::proposedName(greetings)));
    QVERIFY(ListFileExport::write(greetings, target).ok());
    outcome = ListFileImport::read(target, false);
    QCOMPARE(outcome.variableLists.size(), 1);
    const QMVariableList &imported = *outcome.variableLists.first();
    QCOMPARE(imported.Records.size(), 2);
    QCOMPARE(imported.Records.at(1)->Value, QStringLiteral("Dear <friend> & co"));

    // A variable-list file opened for address lists gives an address list
    // of that name, with nothing else in it.
    outcome = ListFileImport::read(target, true);
    QCOMPARE(outcome.addressLists.size(), 1);
    QCOMPARE(outcome.addressLists.first()->Name, QStringLiteral("Greetings"));
    QVERIFY(outcome.addressLists.first()->Records.isEmpty());
}

void TestListFile::listChildren_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QStringList>("names");
    // List elements are found under any root and in any letter case. Elements with other names,
    // such as Other, are skipped, and file order is kept: A, B, C.
    QTest::newRow("three lists, one named in small letters")
        << QByteArray("<?xml version=\"1.0\"?><Anything><List><Configuration><Name>A</Name></Configuration></List>"
                      "<Other/><list><Configuration><Name>B</Name></Configuration></list>"
                      "<LIST><Configuration><Name>C</Name></Configuration></LIST></Anything>")
        << QStringList{"A", "B", "C"};
    QTest::newRow("a root without lists") << QByteArray("<QMAddressListDocument><Note/></QMAddressListDocument>")
                                          << QStringList{};
    // The entity is declared in an internal DTD but not expanded, so the name reads back literally
    // as "&e;" and not as its declared text.
    QTest::newRow("entities are not expanded")
        << QByteArray("<!DOCTYPE r [<!ENTITY e \"BIG\">]><r><List><Configuration><Name>&e;</Name>"
                      "</Configuration></List></r>")
        << QStringList{"&e;"};
}

void TestListFile::listChildren()
{
    QFETCH(QByteArray, xml);
    QFETCH(QStringList, names);
    const ListFileImport::Outcome outcome = ListFileImport::read(FolderItem(writeFile(xml)), true);
    QVERIFY(outcome.read);
    QStringList found;
    for (const QMAddressListRef &list : outcome.addressLists)
        found.append(list->Name);
    QCOMPARE(found, names);

    // Each appended list is numbered after the one existing id 9, so three found lists get 10, 11
    // and 12, which is 9 + i.
    QList<QMAddressListRef> document{std::make_shared<QMAddressList>()};
    document.first()->UniqueID = 9;
    ListFileImport::appendAddressLists(document, outcome.addressLists);
    for (qsizetype i = 1; i < document.size(); ++i)
        QCOMPARE(document.at(i)->UniqueID, qint32(9 + i));
}

// A list file takes about four times its size while it is read: with a
// megabyte free, a 10 MB one is refused before it is read (its zero bytes
// would otherwise be reported as malformed).
void TestListFile::tooLargeForMemoryIsRefusedBeforeReading()
{
    const QString path = m_dir.filePath(QStringLiteral("large.qmal"));
    // Worked numbers: 10,000,000 bytes show as 10 MB and need about four times that, 40 MB;
    // 1,000,000 bytes free show as 1 MB.
    QVERIFY(AvailableMemory::makeFile(path, 10000000));
    const AvailableMemory available(1000000);
    LogRecorder recorder;
    const ListFileImport::Outcome outcome = ListFileImport::read(FolderItem(path), true);
    QVERIFY(!outcome.read);
    QCOMPARE(outcome.failure.text(),
             QStringLiteral(
                 "The file \"large.qmal\" is too large to be read with the memory this computer has available.\n\n"
                 "Reading its 10 MB would take about 40 MB of memory, but only 1 MB is free. Please split it into "
                 "smaller files, or close other programs and try again."));
    // A refusal is reported only through outcome.failure; no alert is raised.
    QVERIFY(recorder.alerts().isEmpty());
}

void TestListFile::unreadableFiles_data()
{
    QTest::addColumn<QByteArray>("xml");
    // The first row leaves List unclosed. The second has a declaration but no element, so there is
    // no root to read.
    QTest::newRow("malformed") << QByteArray("<QMAddressListDocument><List></QMAddressListDocument>");
    QTest::newRow("no node at all") << QByteArray("<?xml version=\"1.0\"?>");
}

// The reader says why, for the window to show; it opens no dialog.
void TestListFile::unreadableFiles()
{
    QFETCH(QByteArray, xml);
    LogRecorder recorder;
    const ListFileImport::Outcome outcome = ListFileImport::read(FolderItem(writeFile(xml)), true);
    QVERIFY(!outcome.read);
    QVERIFY(outcome.addressLists.isEmpty());
    QVERIFY(outcome.failure.text().startsWith(QStringLiteral("The file \"")));
    QVERIFY(recorder.alerts().isEmpty());
    // An empty file must also fail to read.
    QVERIFY(!ListFileImport::read(FolderItem(writeFile({})), true).read);
}

void TestListFile::failedWriteKeepsTheTarget()
{
    // A folder in the chosen file's place cannot be replaced by a file, not
    // even by root: the write fails, is shown, and the folder stays as it was.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Leads Export.qmal"));
    QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    LogRecorder recorder;
    QMAddressList list;
    FolderItem target(path);
    const Failure failure = ListFileExport::write(list, target);
    QVERIFY(failure.failed());
    QVERIFY(failure.text().startsWith(QStringLiteral("Failed to")));
    QVERIFY(recorder.alerts().isEmpty());
    QVERIFY(QFileInfo(path + QStringLiteral("/inside")).isDir());
    // Only the folder stays in the directory, so the failed write left no temporary or partial
    // file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{QStringLiteral("Leads Export.qmal")});
}

void TestListFile::proposedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("expected");
    // The proposed name is the list name, then " Export", then the extension. A dot inside the
    // name is kept as it is.
    QTest::newRow("address list") << "Leads" << ".qmal" << "Leads Export.qmal";
    QTest::newRow("a dot in the name") << "Leads 2.0" << ".qmal" << "Leads 2.0 Export.qmal";
    QTest::newRow("variable list") << "Greetings" << ".qmvl" << "Greetings Export.qmvl";
    // An empty name still gets the suffix, so the result starts with a blank.
    QTest::newRow("empty name") << "" << ".csv" << " Export.csv";
    // 250 bytes of name leave room for 245: "é" is two bytes, so the cut
    // falls before the one that would straddle the limit.
    QTest::newRow("cut at 255 bytes") << QString(125, QChar(0xe9)) << ".qmal"
                                      << QString(125, QChar(0xe9)) + QStringLiteral(".qmal");
    // Worked case: "a" plus 130 two-byte letters is 261 bytes. "a" plus 124 letters is 249 bytes
    // and fits with the 5-byte extension (254 bytes). A 125th letter would make 256 bytes, so the
    // cut falls between whole characters.
    QTest::newRow("never inside a character") << QStringLiteral("a") + QString(130, QChar(0xe9)) << ".qmal"
                                              << QStringLiteral("a") + QString(124, QChar(0xe9))
                                                     + QStringLiteral(".qmal");
    const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80");
    // Seventy four-byte characters are 280 bytes. Sixty-two of them are 248 bytes, and with
    // ".qmvl" that makes 253. Sixty-three would make 257, which is over 255.
    QTest::newRow("four-byte characters") << emoji.repeated(70) << ".qmvl"
                                          << emoji.repeated(62) + QStringLiteral(".qmvl");
}

void TestListFile::proposedNames()
{
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(QString, expected);
    const QString proposed = ExportFileName::proposed(name, extension);
    QCOMPARE(proposed, expected);
    // Checks the limit in UTF-8 bytes, not in QString units.
    QVERIFY(proposed.toUtf8().size() <= 255);
}

QTEST_GUILESS_MAIN(TestListFile)
#include "tst_listfile.moc"

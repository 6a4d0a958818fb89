// SPDX-License-Identifier: GPL-3.0-or-later
// The delimited-text pane without its widgets: splitting by the chosen
// delimiters with and without quote removal, reading files in any line end
// and encoding, the record browser, the column mapping across reloads, and
// one import run into a list with ids.
#include "import/DelimitedTextImport.h"

#include "core/FWErrors.h"
#include "import/ImportFieldDestination.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace Dest = ImportFieldDestination;
using Rows = QList<QStringList>;

namespace {

Rows fieldsOf(const GenericImportRecords &records)
{
    Rows rows;
    for (const GenericImportRecord &record : records)
        rows.append(record.xFields);
    return rows;
}

} // namespace

class TestDelimitedText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void splits_data();
    void splits();
    void lineEndsOfTheFile_data();
    void lineEndsOfTheFile();
    void hostileQuotesStayLinear();
    void refusedLoadsKeepTheRows();
    void mappingSurvivesReloads();
    void browser();
    void mapping();
    void importRunGivesIdsAfterTheLargest();

private:
    QString writeFile(const QByteArray &bytes);
    QTemporaryDir m_dir;
    int m_files = 0;
};

void TestDelimitedText::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

QString TestDelimitedText::writeFile(const QByteArray &bytes)
{
    const QString path = m_dir.filePath(QStringLiteral("file%1.txt").arg(++m_files));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture");
    return path;
}

void TestDelimitedText::splits_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("recordItem");
    QTest::addColumn<QString>("recordCustom");
    QTest::addColumn<QString>("fieldItem");
    QTest::addColumn<QString>("fieldCustom");
    QTest::addColumn<bool>("removeQuotes");
    QTest::addColumn<Rows>("expected");
    const QString lb = QStringLiteral("Linebreak");
    const QString tab = QStringLiteral("Tab");
    const QString comma = QStringLiteral("Comma");
    const QString other = QStringLiteral("Other:");

    QTest::newRow("initial delimiters") << QByteArray("a\tb\nc\td") << lb << "" << tab << "" << false
                                        << Rows{{"a", "b"}, {"c", "d"}};
    // A final line end closes the last row; it does not add a blank one.
    QTest::newRow("final line break") << QByteArray("a\tb\nc\td\n") << lb << "" << tab << "" << false
                                      << Rows{{"a", "b"}, {"c", "d"}};
    QTest::newRow("empty lines stay rows") << QByteArray("a\n\n\nb\n") << lb << "" << tab << "" << false
                                           << Rows{{"a"}, {""}, {""}, {"b"}};
    QTest::newRow("space and comma") << QByteArray("a b,c d") << comma << "" << QStringLiteral("Space") << ""
                                     << false << Rows{{"a", "b"}, {"c", "d"}};
    QTest::newRow("two-character Other:") << QByteArray("a|b||c\td||") << other << "||" << tab << "" << false
                                          << Rows{{"a|b"}, {"c", "d"}};
    QTest::newRow("empty record delimiter: one row") << QByteArray("a\tb\nc\td") << other << "" << tab << ""
                                                     << false << Rows{{"a", "b\nc", "d"}};
    QTest::newRow("empty field delimiter: one field") << QByteArray("a\tb\nc") << lb << "" << other << "" << false
                                                      << Rows{{"a\tb"}, {"c"}};
    QTest::newRow("empty text") << QByteArray() << lb << "" << tab << "" << false << Rows{};
    QTest::newRow("same delimiter twice: records first") << QByteArray("a\nb") << lb << "" << lb << "" << false
                                                         << Rows{{"a"}, {"b"}};
    QTest::newRow("non-ASCII custom delimiter") << QByteArray("Zoë§Łukasz\nA§B") << lb << "" << other << "§"
                                                << false << Rows{{"Zoë", "Łukasz"}, {"A", "B"}};

    const QByteArray quoted("\"Lee, Ann\",x\n\"two\nlines\",\"say \"\"hi\"\"\"\n\"\",\"\"\"\"");
    QTest::newRow("quotes off: plain split") << quoted << lb << "" << comma << "" << false
                                             << Rows{{"\"Lee", " Ann\"", "x"},
                                                     {"\"two"},
                                                     {"lines\"", "\"say \"\"hi\"\"\""},
                                                     {"\"\"", "\"\"\"\""}};
    QTest::newRow("quotes on: RFC 4180") << quoted << lb << "" << comma << "" << true
                                         << Rows{{"Lee, Ann", "x"}, {"two\nlines", "say \"hi\""}, {"", "\""}};
    QTest::newRow("unclosed quote stays as written") << QByteArray("a,\"b,c\nd") << lb << "" << comma << "" << true
                                                     << Rows{{"a", "\"b", "c"}, {"d"}};
    QTest::newRow("text after the closing quote") << QByteArray("\"ab\"c,d") << lb << "" << comma << "" << true
                                                  << Rows{{"\"ab\"c", "d"}};
    QTest::newRow("a lone quote") << QByteArray("a,\",b") << lb << "" << comma << "" << true
                                  << Rows{{"a", "\"", "b"}};
    QTest::newRow("quote inside a value") << QByteArray("5\" disk,x") << lb << "" << comma << "" << true
                                          << Rows{{"5\" disk", "x"}};
    QTest::newRow("quote as the delimiter") << QByteArray("\"a\"b\"") << lb << "" << other << "\"" << true
                                            << Rows{{"", "a", "b", ""}};
}

void TestDelimitedText::splits()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, recordItem);
    QFETCH(QString, recordCustom);
    QFETCH(QString, fieldItem);
    QFETCH(QString, fieldCustom);
    QFETCH(bool, removeQuotes);
    QFETCH(Rows, expected);
    DelimitedTextImport pane;
    pane.sFileData = text;
    pane.recordDelimiterItem = recordItem;
    pane.recordDelimiterCustom = recordCustom;
    pane.fieldDelimiterItem = fieldItem;
    pane.fieldDelimiterCustom = fieldCustom;
    pane.stripQuotes = removeQuotes;
    pane.ParseFileData();
    QCOMPARE(fieldsOf(pane.xLoadedRecords), expected);
    QCOMPARE(pane.iCurrentRecord, 0);
}

void TestDelimitedText::lineEndsOfTheFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("LF") << QByteArray("Ann\tLee\nBo\tChan\n");
    QTest::newRow("CR LF") << QByteArray("Ann\tLee\r\nBo\tChan\r\n");
    QTest::newRow("CR") << QByteArray("Ann\tLee\rBo\tChan\r");
    QTest::newRow("UTF-16LE with its mark") << QByteArray("\xff\xfe" "A\0n\0n\0\t\0L\0e\0e\0\r\0\n\0B\0o\0\t\0C\0h\0a\0n\0",
                                                           34);
}

void TestDelimitedText::lineEndsOfTheFile()
{
    QFETCH(QByteArray, bytes);
    DelimitedTextImport pane;
    pane.ConfigureControls();
    const FolderItem file(writeFile(bytes));
    const ImportFileText::Outcome outcome = pane.LoadFile(file, TextEncoding(), QStringLiteral("Automatic"));
    QCOMPARE(outcome.kind, ImportFileText::Outcome::Read);
    QCOMPARE(fieldsOf(pane.xLoadedRecords), (Rows{{"Ann", "Lee"}, {"Bo", "Chan"}}));
    QCOMPARE(pane.FWorkingFile, file);
}

void TestDelimitedText::hostileQuotesStayLinear()
{
    // Every field opens a quote that the next one "closes" with text after
    // it, and the last never closes: read back as written, in one pass.
    QByteArray text;
    for (int i = 0; i < 200000; ++i)
        text += "\"x,";
    text += "\"tail";
    const GenericImportRecords rows = DelimitedTextImport::split(text, QStringLiteral("\n"), QStringLiteral(","), true);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().xFields.size(), 200001);
    QCOMPARE(rows.first().xFields.first(), QStringLiteral("\"x"));
    QCOMPARE(rows.first().xFields.last(), QStringLiteral("\"tail"));

    QByteArray pairs(400000, '"');
    const GenericImportRecords evenRun = DelimitedTextImport::split(pairs + "\nb", QStringLiteral("\n"),
                                                                    QStringLiteral(","), true);
    QCOMPARE(evenRun.size(), 2);
}

void TestDelimitedText::refusedLoadsKeepTheRows()
{
    DelimitedTextImport pane;
    pane.ConfigureControls();
    const FolderItem first(writeFile("a\tb\nc\td"));
    QCOMPARE(pane.LoadFile(first, TextEncoding(), QStringLiteral("Automatic")).kind, ImportFileText::Outcome::Read);
    pane.ShowRecord(1);

    const ImportFileText::Outcome empty = pane.LoadFile(FolderItem(writeFile({})), TextEncoding(),
                                                        QStringLiteral("Automatic"));
    QCOMPARE(empty.kind, ImportFileText::Outcome::Refused);
    QCOMPARE(empty.message,
             QStringLiteral("The chosen file was empty!\n\nPlease choose an alternative file to import."));

    const ImportFileText::Outcome missing = pane.LoadFile(FolderItem(m_dir.filePath(QStringLiteral("none.txt"))),
                                                          TextEncoding(), QStringLiteral("Automatic"));
    QCOMPARE(missing.kind, ImportFileText::Outcome::NotRead);
    QCOMPARE(pane.LoadFile(FolderItem(), TextEncoding(), QString()).kind, ImportFileText::Outcome::NotRead);

    const TextEncoding unconvertible = TextEncoding::fromName(QStringLiteral("x-no-such-encoding"));
    const ImportFileText::Outcome refused = pane.LoadFile(first, unconvertible, QStringLiteral("Klingon"));
    QCOMPARE(refused.kind, ImportFileText::Outcome::Refused);
    QVERIFY(refused.message.contains(QStringLiteral("\"Klingon\"")));

    QCOMPARE(pane.FWorkingFile, first);
    QCOMPARE(fieldsOf(pane.xLoadedRecords), (Rows{{"a", "b"}, {"c", "d"}}));
    QCOMPARE(pane.browser().caption, QStringLiteral("Record 2 of 2"));
}

void TestDelimitedText::mappingSurvivesReloads()
{
    DelimitedTextImport pane;
    pane.ConfigureControls();
    const FolderItem file(writeFile("M\xfcller\tx\n"));
    QCOMPARE(pane.LoadFile(file, TextEncoding(), QStringLiteral("Automatic")).kind, ImportFileText::Outcome::Read);
    pane.assign(0, Dest::kLastName);
    pane.assign(1, Dest::kEMailAddress);

    // Another encoding reads the same file again.
    QCOMPARE(pane.LoadFile(pane.FWorkingFile, TextEncoding::fromName(QStringLiteral("windows-1252")),
                           QStringLiteral("Western (Windows Latin 1)"))
                 .kind,
             ImportFileText::Outcome::Read);
    QCOMPARE(pane.xLoadedRecords.first().xFields.first(), QStringLiteral("Müller"));
    // Other delimiters split it again.
    pane.fieldDelimiterItem = QStringLiteral("Comma");
    pane.ParseFileData();
    QCOMPARE(pane.xLoadedRecords.first().xFields, QStringList{QStringLiteral("Müller\tx")});
    // Another file.
    QCOMPARE(pane.LoadFile(FolderItem(writeFile("1,2,3")), TextEncoding(), QString()).kind,
             ImportFileText::Outcome::Read);

    QCOMPARE(pane.xFieldAssignedDestinations.at(0), Dest::kLastName);
    QCOMPARE(pane.xFieldAssignedDestinations.at(1), Dest::kEMailAddress);
    QCOMPARE(pane.xFieldAssignedDestinations.size(), Dest::kColumnCount);
    pane.ConfigureControls();
    QCOMPARE(pane.xFieldAssignedDestinations, Dest::freshDestinations());
}

void TestDelimitedText::browser()
{
    using Browser = DelimitedTextImport::Browser;
    DelimitedTextImport pane;
    QCOMPARE(pane.ShowRecord(0), (Browser{QStringLiteral("Record 0 of 0"), false, false, false, {}}));

    pane.sFileData = "only\tone";
    pane.ParseFileData();
    QCOMPARE(pane.browser(), (Browser{QStringLiteral("Record 1 of 1"), true, false, false, {"only", "one"}}));

    pane.sFileData = "a\nb\nc";
    pane.ParseFileData();
    QCOMPARE(pane.showNext(), (Browser{QStringLiteral("Record 2 of 3"), true, true, true, {"b"}}));
    QCOMPARE(pane.showNext(), (Browser{QStringLiteral("Record 3 of 3"), true, true, false, {"c"}}));
    QCOMPARE(pane.ShowRecord(3).caption, QStringLiteral("Record 0 of 0"));
    QCOMPARE(pane.ShowRecord(-1).importEnabled, false);
}

void TestDelimitedText::mapping()
{
    DelimitedTextImport pane;
    pane.ConfigureControls();
    QByteArray wide;
    for (int i = 0; i < 130; ++i)
        wide += (i ? "\t" : "") + QByteArray::number(i);
    pane.sFileData = wide;
    pane.ParseFileData();
    QCOMPARE(pane.browser().contents.size(), 130);
    QCOMPARE(pane.mapCaption(128, true), QStringLiteral("Nowhere"));
    QCOMPARE(pane.mapCaption(129, true), QString());
    QVERIFY(!pane.clearDestination(129));
    pane.assign(129, Dest::kCompany);
    QCOMPARE(pane.xFieldAssignedDestinations.size(), Dest::kColumnCount);

    pane.assign(2, Dest::kCompany);
    QCOMPARE(pane.mapCaption(2, true), QStringLiteral("Company"));
    const QStringList extra{QStringLiteral("City")};
    QVERIFY(!pane.PopulateMenu(true, extra).contains(Dest::MenuItem{QStringLiteral("Company"), Dest::kCompany}));
    pane.assign(2, Dest::kFirstName);
    QVERIFY(pane.PopulateMenu(true, extra).contains(Dest::MenuItem{QStringLiteral("Company"), Dest::kCompany}));
    QVERIFY(pane.clearDestination(2));
    QCOMPARE(pane.mapCaption(2, true), QStringLiteral("Nowhere"));

    pane.assign(0, Dest::kValue);
    QCOMPARE(pane.mapCaption(0, false), QStringLiteral("Value"));
    QCOMPARE(pane.PopulateMenu(false, {}), (QList<Dest::MenuItem>{{QStringLiteral("Nowhere"), Dest::kNowhere}}));
}

void TestDelimitedText::importRunGivesIdsAfterTheLargest()
{
    DelimitedTextImport pane;
    pane.ConfigureControls();
    pane.sFileData = "ann@example.com\tAnn\nbo@example.com\tBo\ncy@example.com\tCy\n";
    pane.ParseFileData();
    pane.assign(0, Dest::kEMailAddress);
    pane.assign(1, Dest::kFirstName);

    auto list = std::make_shared<QMAddressList>();
    for (qint32 id : {1, 2, 7}) {
        auto record = std::make_shared<QMContactEntry>(*list);
        record->UniqueID = id;
        list->Records.append(record);
    }
    ImportRun run;
    run.start(pane.importJob(false, list, {}));
    QDeadlineTimer deadline(30'000);
    ImportRun::Tick tick = ImportRun::Tick::Running;
    while (tick == ImportRun::Tick::Running && !deadline.hasExpired()) {
        tick = run.tick({});
        QThread::yieldCurrentThread();
    }
    QCOMPARE(tick, ImportRun::Tick::Merged);
    QCOMPARE(list->Records.size(), 6);
    const QStringList names{QStringLiteral("Ann"), QStringLiteral("Bo"), QStringLiteral("Cy")};
    for (int i = 0; i < 3; ++i) {
        const QMContactEntryRef &record = list->Records.at(3 + i);
        QCOMPARE(record->UniqueID, 8 + i);
        QCOMPARE(record->FirstName, names.at(i));
        QCOMPARE(record->Status, QStringLiteral("Imported"));
    }

    // Only the shown record.
    pane.ShowRecord(1);
    const ImportRun::Job single = pane.importJob(true, {}, std::make_shared<QMVariableList>());
    QCOMPARE(single.startRecord, 1);
    QVERIFY(!single.addressList);
    QVERIFY(single.variableList);
}

QTEST_GUILESS_MAIN(TestDelimitedText)
#include "tst_delimitedtext.moc"

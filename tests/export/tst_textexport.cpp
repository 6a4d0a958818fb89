// SPDX-License-Identifier: GPL-3.0-or-later
// The text export: the writer byte for byte and as Python's csv module reads
// it back, its filter and selection, the written file against the built
// text, failed writes, a round trip through the CSV import, and the
// remembered settings and field list.
#include "core/CorePreferences.h"
#include "export/ExportFieldList.h"
#include "export/ExportSettings.h"
#include "export/TextExportFormat.h"
#include "export/TextExportWriter.h"
#include "import/CSVImportLoad.h"
#include "import/ImportFieldDestination.h"
#include "import/ImportRun.h"
#include "support/FileTest.h"
#include "support/LogRecorder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using Settings = TextExportWriter::Settings;
using Outcome = TextExportWriter::Outcome;
using Exported = TextExportWriter::Exported;
namespace Dest = ImportFieldDestination;
using FileTest::tempNamesIn;

namespace {

// Builds an address list whose rows hold, in order, first name, last name, e-mail, status, then
// one value per extra field. A missing status becomes "Ready", and ids run from 1 in row order.
QMAddressList people(const QList<QStringList> &rows, const QStringList &extraFields = {})
{
    QMAddressList list;
    list.ExtraFieldNames = extraFields;
    qint32 id = 0;
    for (const QStringList &row : rows) {
        auto record = std::make_shared<QMContactEntry>(list);
        record->FirstName = row.value(0);
        record->LastName = row.value(1);
        record->EMailAddress = row.value(2);
        record->Status = row.value(3, QStringLiteral("Ready"));
        for (qsizetype i = 0; i < extraFields.size(); ++i)
            record->ExtraFieldValues.insert(extraFields.at(i), row.value(4 + i));
        record->UniqueID = ++id;
        list.Records.append(record);
    }
    return list;
}

// CSV fields with PC line breaks between records. Only the field list and the header choice change
// between tests.
Settings csv(const QStringList &fields, bool header = false)
{
    Settings settings;
    settings.fieldDelimiterItem = TextExportFormat::kCsvItem;
    settings.recordDelimiterItem = TextExportFormat::kPcLinebreakItem;
    settings.fields = fields;
    settings.includeHeaderRow = header;
    return settings;
}

// The rows Python's csv module reads from the file.
QList<QStringList> readByPython(const QString &path)
{
    // Runs Python's csv reader on the file and reads its rows back as JSON. If Python fails or
    // takes more than 60 seconds, the whole test run ends.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f))))\n"),
                  path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        qFatal("python3 could not read the file: %s", python.readAllStandardError().constData());
    QList<QStringList> rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(python.readAllStandardOutput()).array())
        rows.append(row.toVariant().toStringList());
    return rows;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened yields a marker that no expected content equals, so the
    // comparison fails visibly.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

mode_t modeOf(const QString &path)
{
    struct stat info = {};
    ::stat(QFile::encodeName(path).constData(), &info);
    // Only the permission bits are kept; the file-type bits are masked off.
    return info.st_mode & 07777;
}

// Values that need care, cycled through a list whose text is larger than
// the piece the export writes at a time, with one value larger than that
// piece on its own.
QMAddressList largeList()
{
    // Ten values with quotes, commas, CR LF, lone CR, LF, tab, an empty text, a leading "=" and
    // non-ASCII text. Row i uses value i % 10 for its first name and value (i / 3) % 10 for City.
    const QStringList tricky{"plain", "Zoë Łukasz 😀", "say \"hi\"", "Lee, Ann", "one\r\ntwo", "one\rtwo",
                             "line\nbreak", "", "=SUM(A1)", "tab\there"};
    const QStringList statuses{"Ready", "Sent", "Protocol Error ", "Bounced"};
    QList<QStringList> rows;
    // 30,000 rows make a text of more than a megabyte, so a streamed write needs many pieces.
    for (qsizetype i = 0; i < 30'000; ++i) {
        rows.append({tricky.at(i % tricky.size()), QStringLiteral("Last%1").arg(i),
                     QStringLiteral("p%1@example.com").arg(i), statuses.at(i % statuses.size()),
                     tricky.at((i / 3) % tricky.size()), QString::number(i)});
    }
    // A status of Sent; its id is among the selected ones below.
    rows[12'345][4] = QString(600'000, QChar(u'é')) + QStringLiteral("\"");
    return people(rows, {"City", "Age"});
}

} // namespace

class TestTextExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void partExampleByteForByte();
    void valuesReadBackByPython_data();
    void valuesReadBackByPython();
    void delimitedModeWritesRaw();
    void statusFilter_data();
    void statusFilter();
    void selectionAndRefusals();
    void variableList();
    void writtenFileIsTheBuiltText_data();
    void writtenFileIsTheBuiltText();
    void writtenFilePermissions();
    void failedWriteKeepsTheTarget_data();
    void failedWriteKeepsTheTarget();
    void roundTripThroughTheCsvImport();
    void settingKeys();
    void storedOptions();
    void fieldRows();
    void fieldListSaves();

private:
    QTemporaryDir m_dir;
};

void TestTextExport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Loads the shared preferences that storedOptions and fieldListSaves read and write. Those
    // slots change the stored values for any slot that runs after them.
    CorePreferences::Load();
}

void TestTextExport::partExampleByteForByte()
{
    const QMAddressList list = people({{"Ann", "Lee"}, {"Bo", "Chan"}});
    // The header row comes first, records are separated by CR LF, and nothing follows the last
    // record.
    const QByteArray expected("First Name,Last Name\r\nAnn,Lee\r\nBo,Chan");
    const Outcome outcome = TextExportWriter::build(csv({"First Name", "Last Name"}, true), list, std::nullopt);
    QCOMPARE(outcome.kind, Outcome::Text);
    QCOMPARE(outcome.utf8, expected);
    const QString path = m_dir.filePath(TextExportWriter::proposedName(QStringLiteral("Customers"), true));
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Customers Export.csv"));
    const Exported exported =
        TextExportWriter::exportTo(FolderItem(path), csv({"First Name", "Last Name"}, true), list, std::nullopt);
    QCOMPARE(exported.kind, Outcome::Text);
    QVERIFY(exported.written);
    QCOMPARE(contents(path), expected);
    // The txt extension is chosen when the flag is false. The dot in "Q1.2015" is kept as part of
    // the name.
    QCOMPARE(TextExportWriter::proposedName(QStringLiteral("Q1.2015"), false), QStringLiteral("Q1.2015 Export.txt"));
}

void TestTextExport::valuesReadBackByPython_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("quote") << "say \"hi\"" << "say \"hi\"";
    QTest::newRow("comma") << "Lee, Ann" << "Lee, Ann";
    QTest::newRow("LF") << "one\ntwo" << "one\ntwo";
    // Python's reader keeps line breaks inside a quoted field as they are. So readBack shows that
    // the writer turns CR LF and a lone CR inside a value into LF.
    QTest::newRow("CR LF") << "one\r\ntwo" << "one\ntwo";
    QTest::newRow("CR") << "one\rtwo" << "one\ntwo";
    // A leading "=" or "+" comes back unchanged; the writer adds no prefix or quote to it.
    QTest::newRow("leading =") << "=SUM(A1)" << "=SUM(A1)";
    QTest::newRow("leading +") << "+44 20 7946 0000" << "+44 20 7946 0000";
    QTest::newRow("blanks") << "  " << "  ";
    QTest::newRow("tab") << "a\tb" << "a\tb";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("non-ASCII") << "Zoë Łukasz 😀" << "Zoë Łukasz 😀";
    // Long values are looked at eight units at a time: the mark sits in a
    // later group, at a group's end, across two groups, in the tail.
    QTest::newRow("comma after a group") << "abcdefghijklmnop, qrs" << "abcdefghijklmnop, qrs";
    QTest::newRow("quote ending a group") << "abcdefg\"hijk" << "abcdefg\"hijk";
    QTest::newRow("CR LF across groups") << "abcdefg\r\nhijklmnop" << "abcdefg\nhijklmnop";
    QTest::newRow("LF in the tail") << "abcdefghijklmnopqrs\nt" << "abcdefghijklmnopqrs\nt";
    QTest::newRow("non-ASCII after groups") << "abcdefghijklmnopqrsÿ😀tuvwxyzABCDEFG" << "abcdefghijklmnopqrsÿ😀tuvwxyzABCDEFG";
}

void TestTextExport::valuesReadBackByPython()
{
    QFETCH(QString, value);
    QFETCH(QString, readBack);
    // The header needs quotes too.
    const QMAddressList list = people({{value, "x"}}, {"City, State"});
    list.Records.first()->ExtraFieldValues.insert(QStringLiteral("City, State"), value);
    const QString path = m_dir.filePath(QStringLiteral("values.csv"));
    QVERIFY(TextExportWriter::exportTo(FolderItem(path), csv({"First Name", "City, State", "Last Name"}, true), list,
                                       std::nullopt)
                .written);
    QCOMPARE(readByPython(path), (QList<QStringList>{{"First Name", "City, State", "Last Name"},
                                                     {readBack, readBack, "x"}}));
}

void TestTextExport::delimitedModeWritesRaw()
{
    const QMAddressList list = people({{"a,b\tc", "q\"uote"}, {"line\r\nbreak", ""}}, {"Age"});
    Settings settings;
    settings.fieldDelimiterItem = QStringLiteral("Tab");
    settings.recordDelimiterItem = QStringLiteral("Other:");
    settings.recordDelimiterCustom = QStringLiteral("||");
    settings.fields = {"First Name", "Age", "Last Name"};
    settings.includeHeaderRow = true;
    // In delimited mode nothing is quoted. Commas and quotes stay raw, an empty Age leaves two
    // tabs in a row, and the custom "||" separates records.
    QCOMPARE(TextExportWriter::build(settings, list, std::nullopt).text(),
             QStringLiteral("First Name\tAge\tLast Name||a,b\tc\t\tq\"uote||line\nbreak\t\t"));

    // Only a CR needs care here, wherever it stands in a long value.
    const QMAddressList longer = people({{"abcdefghijklmnop\"qrs,tu\r\nv", "ABCDEFGHIJKLMNO\rP"}});
    settings.includeHeaderRow = false;
    settings.fields = {"First Name", "Last Name"};
    QCOMPARE(TextExportWriter::build(settings, longer, std::nullopt).text(),
             QStringLiteral("abcdefghijklmnop\"qrs,tu\nv\tABCDEFGHIJKLMNO\nP"));

    settings.fieldDelimiterItem = QStringLiteral("PC Linebreak");
    settings.recordDelimiterItem = QStringLiteral("Other:");
    settings.recordDelimiterCustom.clear();
    settings.includeHeaderRow = false;
    settings.fields = {"First Name", "Full Name"};
    // A line break can serve as the field delimiter. Its own CR LF is kept while the CR LF inside
    // a value still becomes LF.
    QCOMPARE(TextExportWriter::build(settings, list, std::nullopt).text(),
             QStringLiteral("a,b\tc\r\nline\nbreak\r\n"));
}

void TestTextExport::statusFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    // Both "(No Filter)" and an empty filter pass every record.
    QTest::newRow("no filter") << "(No Filter)" << "a\r\nb\r\nc\r\nd";
    QTest::newRow("empty") << "" << "a\r\nb\r\nc\r\nd";
    QTest::newRow("letter case") << "ready" << "a";
    // Matching ignores letter case and a trailing blank on either side. So both spellings of
    // Protocol Error match records b and c.
    QTest::newRow("the menu's Protocol Error with its blank") << "Protocol Error " << "b\r\nc";
    QTest::newRow("typed without the blank") << "protocol error" << "b\r\nc";
    // No match leaves an empty text.
    QTest::newRow("nothing matches") << "Bounced" << "";
}

void TestTextExport::statusFilter()
{
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    const QMAddressList list = people(
        {{"a", "", "", "Ready"}, {"b", "", "", "Protocol Error"}, {"c", "", "", "Protocol Error "}, {"d", "", "", "Sent"}});
    Settings settings = csv({"First Name"});
    settings.statusFilter = filter;
    QCOMPARE(TextExportWriter::build(settings, list, std::nullopt).text(), expected);
}

void TestTextExport::selectionAndRefusals()
{
    const QMAddressList list = people({{"a"}, {"b"}, {"c"}});
    // In table order; an id that names no record is left out.
    QCOMPARE(TextExportWriter::build(csv({"First Name"}), list, QList<qint32>{3, 99, 1}).text(),
             QStringLiteral("c\r\na"));

    const Outcome none = TextExportWriter::build(csv({"First Name"}), list, QList<qint32>{});
    QCOMPARE(none.kind, Outcome::NoRecords);
    QCOMPARE(none.message, QStringLiteral("There are no records to export based on the current criteria.\n\n"
                                          "Please change the export settings and try again."));
    // A selection whose ids match no record is refused just like an empty selection.
    QCOMPARE(TextExportWriter::build(csv({"First Name"}), list, QList<qint32>{42}).kind, Outcome::NoRecords);
    // Records are looked at first: an empty list without fields has no records.
    QCOMPARE(TextExportWriter::build(csv({}), QMAddressList(), std::nullopt).kind, Outcome::NoRecords);
    const Outcome noFields = TextExportWriter::build(csv({}), list, std::nullopt);
    QCOMPARE(noFields.kind, Outcome::NoFields);
    QCOMPARE(noFields.message,
             QStringLiteral("One field must be selected for export.\n\nPlease check one field and try again."));

    // An export refuses the same way before it touches the disk.
    const QString untouched = m_dir.filePath(QStringLiteral("refused.csv"));
    const Exported noRecordsExport =
        TextExportWriter::exportTo(FolderItem(untouched), csv({"First Name"}), list, QList<qint32>{42});
    QCOMPARE(noRecordsExport.kind, Outcome::NoRecords);
    QCOMPARE(noRecordsExport.message, none.message);
    const Exported noFieldsExport = TextExportWriter::exportTo(FolderItem(untouched), csv({}), list, std::nullopt);
    QCOMPARE(noFieldsExport.kind, Outcome::NoFields);
    QCOMPARE(noFieldsExport.message, noFields.message);
    QVERIFY(!noRecordsExport.written && !noFieldsExport.written);
    QVERIFY(!QFile::exists(untouched));
    // Neither the target nor any temporary file was created by the refused exports.
    QVERIFY(tempNamesIn(m_dir.path()).isEmpty());

    // An extra field named like a standard one yields the standard value.
    QMAddressList shadowed = people({{"Ann", "", "ann@example.com", "Sent"}}, {"status"});
    shadowed.Records.first()->ExtraFieldValues.insert(QStringLiteral("status"), QStringLiteral("extra"));
    // "Gone" names no field and yields an empty cell. "Full Name" with an empty last name yields
    // just "Ann".
    QCOMPARE(TextExportWriter::build(csv({"status", "Full Name", "Gone"}), shadowed, std::nullopt).text(),
             QStringLiteral("Sent,Ann,"));
}

void TestTextExport::variableList()
{
    QMVariableList list;
    for (const char *text : {"Hello", "Hi, there"}) {
        auto variable = std::make_shared<QMVariable>();
        variable->Value = QString::fromUtf8(text);
        variable->UniqueID = qint32(list.Records.size()) + 1;
        list.Records.append(variable);
    }
    Settings settings = csv({"Value", "Company"}, true);
    // For a variable list only Value is written, and no header row appears even though one was
    // asked for. Company is dropped, and the value with a comma is quoted.
    QCOMPARE(TextExportWriter::build(settings, list, std::nullopt).text(), QStringLiteral("Hello\r\n\"Hi, there\""));
    settings.statusFilter = QStringLiteral("Sent");
    // The status filter does not apply to variables, but the selection does: id 2 keeps only the
    // second value.
    QCOMPARE(TextExportWriter::build(settings, list, QList<qint32>{2}).text(), QStringLiteral("\"Hi, there\""));
}

void TestTextExport::writtenFileIsTheBuiltText_data()
{
    QTest::addColumn<QString>("fieldItem");
    QTest::addColumn<QString>("recordItem");
    QTest::addColumn<QString>("custom");
    QTest::addColumn<bool>("header");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("variables");
    const QString csvItem = TextExportFormat::kCsvItem;
    const QString pc = TextExportFormat::kPcLinebreakItem;
    const QString other = TextExportFormat::kOtherItem;
    QTest::newRow("CSV with header") << csvItem << pc << "" << true << "" << false << false;
    QTest::newRow("CSV, selected records") << csvItem << pc << "" << false << "" << true << false;
    QTest::newRow("tab, UNIX line breaks, status filter") << "Tab" << "UNIX Linebreak" << "" << true << "sent "
                                                           << false << false;
    // The record delimiter is the custom text doubled, so field and record delimiters differ even
    // when custom text is used for both. Here they are "→¶" and "→¶→¶".
    QTest::newRow("custom delimiters beyond ASCII") << other << other << "→¶" << true << "" << false << false;
    QTest::newRow("empty custom delimiters") << other << other << "" << false << "" << true << false;
    QTest::newRow("variable list") << csvItem << "Mac Linebreak" << "" << true << "Sent" << false << true;
}

void TestTextExport::writtenFileIsTheBuiltText()
{
    QFETCH(QString, fieldItem);
    QFETCH(QString, recordItem);
    QFETCH(QString, custom);
    QFETCH(bool, header);
    QFETCH(QString, filter);
    QFETCH(bool, selected);
    QFETCH(bool, variables);
    // Built once and shared by all rows, because making 30,000 records for each row would be slow.
    static const QMAddressList list = largeList();
    Settings settings;
    settings.fieldDelimiterItem = fieldItem;
    settings.fieldDelimiterCustom = custom;
    settings.recordDelimiterItem = recordItem;
    settings.recordDelimiterCustom = custom + custom;
    settings.includeHeaderRow = header;
    settings.statusFilter = filter;
    settings.fields = {"First Name", "Full Name", "Status", "City", "E-Mail Address", "Age", "Value", "Company"};
    std::optional<QList<qint32>> selectedIds;
    if (selected) {
        // In table order, unknown ids among them.
        selectedIds.emplace();
        // Ids run 30004, 30001, … down to 1 in steps of 3. The first two match no record, and they
        // are listed in descending order.
        for (qint32 id = qint32(list.Records.size()) + 4; id > 0; id -= 3)
            selectedIds->append(id);
    }
    QMVariableList values;
    for (const QMContactEntryRef &record : list.Records) {
        auto variable = std::make_shared<QMVariable>();
        // Each variable's value is the record's full name plus its first extra value (City), so
        // the variable list inherits the tricky texts.
        variable->Value = record->GetFullName() + record->ExtraFieldValues.valueAt(0);
        variable->UniqueID = record->UniqueID;
        values.Records.append(variable);
    }

    const Outcome built = variables ? TextExportWriter::build(settings, values, selectedIds)
                                    : TextExportWriter::build(settings, list, selectedIds);
    QCOMPARE(built.kind, Outcome::Text);
    // More than a megabyte is needed so the writer has to produce many pieces.
    QVERIFY(built.utf8.size() > 1024 * 1024);
    const QString path = m_dir.filePath(QStringLiteral("streamed.txt"));
    const Exported exported = variables ? TextExportWriter::exportTo(FolderItem(path), settings, values, selectedIds)
                                        : TextExportWriter::exportTo(FolderItem(path), settings, list, selectedIds);
    QVERIFY(exported.written);
    // Compared whole, a difference would print two megabytes.
    const QByteArray written = contents(path);
    QCOMPARE(written.size(), built.utf8.size());
    QVERIFY(written == built.utf8);
    QVERIFY(tempNamesIn(m_dir.path()).isEmpty());
}

void TestTextExport::writtenFilePermissions()
{
    const QMAddressList list = people({{"Ann", "Lee"}});
    // A new file is made as any new file is, not private like a temporary one.
    const QString fresh = m_dir.filePath(QStringLiteral("fresh.csv"));
    QVERIFY(TextExportWriter::exportTo(FolderItem(fresh), csv({"First Name"}), list, std::nullopt).written);
    // umask can only be read by setting it, so it is set to 0 and the old mask is put straight
    // back. A mask of 022, for example, gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    QCOMPARE(modeOf(fresh), mode_t(0666 & ~mask));
    // A replaced file keeps its mode.
    const QString kept = m_dir.filePath(QStringLiteral("kept.csv"));
    QFile old(kept);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QCOMPARE(::chmod(QFile::encodeName(kept).constData(), 0640), 0);
    QVERIFY(TextExportWriter::exportTo(FolderItem(kept), csv({"Last Name"}), list, std::nullopt).written);
    QCOMPARE(contents(kept), QByteArray("Lee"));
    QCOMPARE(modeOf(kept), mode_t(0640));
}

void TestTextExport::failedWriteKeepsTheTarget_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("message");
    // A folder in the chosen file's place cannot be replaced, not even by
    // root.
    QTest::newRow("a folder in the target's place") << "folder" << "Failed to delete pre-existing destination file.";
    // The target's parent path runs through a plain file, so no file can be created there.
    QTest::newRow("a plain file in the folder's place") << "no folder"
                                                        << "Failed to copy temporary file to destination file.";
    // The file size limit stops the writing after the first pieces.
    QTest::newRow("a failure part way") << "size limit" << "Failed to copy temporary file to destination file.";
}

void TestTextExport::failedWriteKeepsTheTarget()
{
    QFETCH(QString, situation);
    QFETCH(QString, message);
    const QString folder = m_dir.filePath(situation);
    QVERIFY(QDir().mkpath(folder));
    QString path = folder + QStringLiteral("/Taken.csv");
    if (situation == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    } else if (situation == QLatin1String("no folder")) {
        QFile blocker(folder + QStringLiteral("/plain-file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        path = blocker.fileName() + QStringLiteral("/Taken.csv");
    } else {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }

    // The current limits are saved so they can be put back right after the export.
    struct rlimit limit = {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const struct rlimit unlimited = limit;
    // SIGXFSZ is ignored so that going over the size limit makes the write fail rather than kill
    // the test process. The old handler is put back afterwards.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (situation == QLatin1String("size limit")) {
        // 1.5 MiB lets the first pieces through but not the whole file, which is over a megabyte;
        // the long City value alone is 1.2 MB.
        limit.rlim_cur = 1536 * 1024;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    LogRecorder recorder;
    const Exported exported =
        TextExportWriter::exportTo(FolderItem(path), csv({"First Name", "City", "Full Name"}), largeList(), std::nullopt);
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(exported.kind, Outcome::Text);
    // The text was built, but the file was not written.
    QVERIFY(!exported.written);
    // The writer answers why, for the window to show; it shows nothing.
    QVERIFY(recorder.alerts().isEmpty());
    const QString told = exported.failure.text();
    QVERIFY2(told.startsWith(message), qPrintable(told));
    // The message starts with the step that failed and ends with the target path.
    QVERIFY2(told.endsWith(path), qPrintable(told));
    // No temporary file is left in the folder after any of the three failures.
    QVERIFY(tempNamesIn(folder).isEmpty());
    if (situation == QLatin1String("folder"))
        QVERIFY(QFileInfo(path + QStringLiteral("/inside")).isDir());
    else if (situation == QLatin1String("no folder"))
        QCOMPARE(contents(folder + QStringLiteral("/plain-file")), QByteArray());
    else
        QCOMPARE(contents(path), QByteArray("old"));
}

void TestTextExport::roundTripThroughTheCsvImport()
{
    const QStringList extra{QStringLiteral("City"), QStringLiteral("Notes")};
    // The values test quotes, a comma with a line break, a leading "=", padding blanks and a tab,
    // all through the CSV import. The second row is empty apart from its status.
    const QMAddressList source = people({{"Zoë", "O'Brien", "zoe@example.com", "Sent", "Kraków", "said \"hi\",\nthen left"},
                                         {"", "", "", "Ready", "", ""},
                                         {"=1+1", "  blank  ", "a@b", "Bounced", "Oslo", "tab\there"}},
                                        extra);
    const QStringList fields{"First Name", "Last Name", "E-Mail Address", "Status", "City", "Notes"};
    const QString path = m_dir.filePath(QStringLiteral("roundtrip.csv"));
    QVERIFY(TextExportWriter::exportTo(FolderItem(path), csv(fields), source, std::nullopt).written);

    CSVImportLoad::Outcome loaded = CSVImportLoad::load(FolderItem(path), TextEncoding(), QStringLiteral("Automatic"));
    QCOMPARE(loaded.kind, CSVImportLoad::Outcome::Loaded);
    QStringList destinations = Dest::freshDestinations();
    // The first six destinations are set to match the exported columns in order; extra fields are
    // named by their own text.
    const QStringList codes{Dest::kFirstName, Dest::kLastName, Dest::kEMailAddress, Dest::kStatus, "City", "Notes"};
    for (qsizetype i = 0; i < codes.size(); ++i)
        destinations[i] = codes.at(i);
    auto target = std::make_shared<QMAddressList>();
    target->ExtraFieldNames = extra;
    ImportRun run;
    run.start({-1, destinations, loaded.records, target, {}});
    QDeadlineTimer deadline(30'000);
    ImportRun::Tick tick = ImportRun::Tick::Running;
    // The import runs in ticks. The loop polls until it stops running or 30 seconds pass, yielding
    // so other threads can make progress.
    while (tick == ImportRun::Tick::Running && !deadline.hasExpired()) {
        tick = run.tick({}, {});
        QThread::yieldCurrentThread();
    }
    QCOMPARE(tick, ImportRun::Tick::Merged);
    QCOMPARE(target->Records.size(), source.Records.size());
    for (qsizetype i = 0; i < source.Records.size(); ++i) {
        const QMContactEntry &was = *source.Records.at(i);
        const QMContactEntry &now = *target->Records.at(i);
        QCOMPARE(now.FirstName, was.FirstName);
        QCOMPARE(now.LastName, was.LastName);
        QCOMPARE(now.EMailAddress, was.EMailAddress);
        QCOMPARE(now.Status, was.Status);
        QCOMPARE(now.ExtraFieldValues, was.ExtraFieldValues);
    }
}

void TestTextExport::settingKeys()
{
    const ExportSettings::Keys address = ExportSettings::keys(true);
    // These texts are the stored preference keys and must match exactly as written, spelling
    // included. Reading them back depends on it.
    QCOMPARE(address.fieldDelimiter, QStringLiteral("ExportTextFieldDelimter"));
    QCOMPARE(address.recordDelimiterCustom, QStringLiteral("ExportTextRecordDelimterCustom"));
    QCOMPARE(address.includeHeaderRow, QStringLiteral("ExportTextIncludeHeaderRow"));
    QCOMPARE(address.filterStatus, QStringLiteral("ExportTextFilterStatus"));
    QCOMPARE(address.providersName, QStringLiteral("ExportTextProvidersName"));
    const ExportSettings::Keys variables = ExportSettings::keys(false);
    QCOMPARE(variables.selectedOnly, QStringLiteral("ExportTextVariablesSelectedOnly"));
    QCOMPARE(variables.fieldDelimiterCustom, QStringLiteral("ExportTextVariablesFieldDelimterCustom"));
    QCOMPARE(variables.providersEnabled, QStringLiteral("ExportTextVariablesProvidersEnabled"));
    // Variable-list exports have no header-row or status-filter key.
    QVERIFY(variables.includeHeaderRow.isEmpty());
    QVERIFY(variables.filterStatus.isEmpty());
}

void TestTextExport::storedOptions()
{
    // First use.
    ExportSettings::Stored stored = ExportSettings::load(true);
    QCOMPARE(stored.fieldDelimiterItem, QStringLiteral("Comma (CSV)"));
    QCOMPARE(stored.recordDelimiterItem, QStringLiteral("PC Linebreak"));
    QVERIFY(!stored.recordDelimiterEnabled);
    QVERIFY(!stored.selectedOnly && !stored.includeHeaderRow);
    QVERIFY(stored.filterStatus.isEmpty());

    // "Comma" chosen under "Tab", then "Comma (CSV)" again: the record menu
    // shows "PC Linebreak", disabled, and the stored choice stays.
    ExportSettings::storeFieldDelimiter(true, QStringLiteral("Tab"));
    ExportSettings::storeRecordDelimiter(true, QStringLiteral("Comma"));
    stored = ExportSettings::load(true);
    QCOMPARE(stored.recordDelimiterItem, QStringLiteral("Comma"));
    QVERIFY(stored.recordDelimiterEnabled);
    ExportSettings::storeFieldDelimiter(true, QStringLiteral("Comma (CSV)"));
    stored = ExportSettings::load(true);
    QCOMPARE(stored.recordDelimiterItem, QStringLiteral("PC Linebreak"));
    QVERIFY(!stored.recordDelimiterEnabled);
    // Only the loaded menu falls back; the stored record delimiter is still "Comma".
    QCOMPARE(CorePreferences::GetPrefsStrValue(QStringLiteral("ExportTextRecordDelimter")), QStringLiteral("Comma"));

    // Unknown texts fall back; stored texts match without regard to case.
    ExportSettings::storeFieldDelimiter(true, QStringLiteral("semicolon"));
    ExportSettings::storeRecordDelimiter(true, QStringLiteral("unix linebreak"));
    stored = ExportSettings::load(true);
    QCOMPARE(stored.fieldDelimiterItem, QStringLiteral("Comma (CSV)"));
    // menuItem matches "unix linebreak" to "UNIX Linebreak" regardless of case. With "Tab" as the
    // field delimiter, recordMenu keeps that item.
    QCOMPARE(ExportSettings::recordMenu(QStringLiteral("Tab"), ExportSettings::menuItem(
                                                                   QStringLiteral("unix linebreak"),
                                                                   TextExportFormat::recordDelimiterItems(),
                                                                   QStringLiteral("PC Linebreak")))
                 .item,
             QStringLiteral("UNIX Linebreak"));

    // A typed status is kept as typed; emptying it removes the key.
    ExportSettings::storeFilterStatus(true, QStringLiteral("Unsubscribe"));
    QCOMPARE(ExportSettings::load(true).filterStatus, QStringLiteral("Unsubscribe"));
    ExportSettings::storeFilterStatus(true, QString());
    QVERIFY(ExportSettings::load(true).filterStatus.isEmpty());
    // Selected-only is kept apart for each kind: setting it for variable lists leaves it off for
    // address lists.
    ExportSettings::storeSelectedOnly(false, true);
    QVERIFY(ExportSettings::load(false).selectedOnly);
    QVERIFY(!ExportSettings::load(true).selectedOnly);
    ExportSettings::storeIncludeHeaderRow(true, true);
    QVERIFY(ExportSettings::load(true).includeHeaderRow);
}

void TestTextExport::fieldRows()
{
    using Row = ExportFieldList::Row;
    QList<std::pair<QStringList, QList<bool>>> saves;
    const auto saver = [&](const QStringList &names, const QList<bool> &checks) { saves.append({names, checks}); };

    ExportFieldList first(true, saver);
    // There are six standard rows (Company, First Name, Last Name, Full Name, E-Mail Address,
    // Status) and then the extra fields. A row holds the name, a tag and the check: the tag is
    // "-1" for a standard field and the field's name for an extra one. Configuring does not save.
    first.configure({}, {}, {"City", "Age"});
    QCOMPARE(first.rows().size(), 8);
    QCOMPARE(first.rows().at(6), (Row{"City", "City", false}));
    QVERIFY(saves.isEmpty());
    // Row 4 is E-Mail Address. Checking it saves once, with every row's name and check.
    first.setChecked(4, true);
    QCOMPARE(saves.size(), 1);
    const QString names = saves.last().first.join(ExportSettings::kBreak);
    QCOMPARE(names, QStringLiteral("Company[TVX-BREAK]First Name[TVX-BREAK]Last Name[TVX-BREAK]Full Name[TVX-BREAK]"
                                   "E-Mail Address[TVX-BREAK]Status[TVX-BREAK]City[TVX-BREAK]Age"));

    // The next window for a list whose only extra field is Phone: Phone
    // first, then the saved order with City and Age still there.
    QStringList checks;
    // Saved checks are turned into the "True"/"False" texts that configure reads.
    for (const bool checked : saves.last().second)
        checks.append(checked ? QStringLiteral("True") : QStringLiteral("False"));
    ExportFieldList next(true, saver);
    next.configure(saves.last().first, checks, {"Phone"});
    QStringList order;
    for (const Row &row : next.rows())
        order.append(row.name);
    QCOMPARE(order, (QStringList{"Phone", "Company", "First Name", "Last Name", "Full Name", "E-Mail Address",
                                 "Status", "City", "Age"}));
    QCOMPARE(next.checkedNames(), QStringList{"E-Mail Address"});
    QCOMPARE(next.rows().at(7).tag, QStringLiteral("City"));
    QCOMPARE(next.rows().at(1).tag, QStringLiteral("-1"));

    // Saved checks read as Booleans; missing ones leave rows unchecked.
    ExportFieldList checked(true, saver);
    // "yes" reads as checked and "0" as not. Age has no saved check, so it stays unchecked.
    checked.configure({"Company", "Status", "Age"}, {"yes", "0"}, {});
    QCOMPARE(checked.checkedNames(), (QStringList{"Company"}));

    // An extra field named Status: two rows, then both from the saved order,
    // both standard, both with the first Status's check.
    ExportFieldList twice(true, saver);
    twice.configure({}, {}, {"Status"});
    // The extra Status gets its own row, tagged with its name, right after the standard Status.
    QCOMPARE(twice.rows().at(5), (Row{"Status", "-1", false}));
    QCOMPARE(twice.rows().at(6), (Row{"Status", "Status", false}));
    ExportFieldList again(true, saver);
    again.configure({"Status", "Status"}, {"True", "False"}, {"Status"});
    // The two saved Status entries match the two rows. Both come out tagged as standard with the
    // first saved check, True.
    QCOMPARE(again.rows().size(), 7);
    QCOMPARE(again.rows().at(5), (Row{"Status", "-1", true}));
    QCOMPARE(again.rows().at(6), (Row{"Status", "-1", true}));

    // A variable list has the one row Value, whatever was saved.
    ExportFieldList variables(false, saver);
    variables.configure({"Company", "Value", "Value"}, {"False", "True"}, {"City"});
    // Only the saved check that goes with Value is used here, and it is True.
    QCOMPARE(variables.rows(), (QList<Row>{{"Value", "-1", true}}));

    // A later filling of the same window keeps the rows' checks by name.
    next.configure({}, {}, {"Phone"});
    // Configuring again with nothing saved keeps each row's check, matched by name.
    QCOMPARE(next.checkedNames(), QStringList{"E-Mail Address"});
}

void TestTextExport::fieldListSaves()
{
    // Without a saver, the list writes its names and checks straight into the preferences.
    ExportFieldList list(true);
    list.configure({}, {}, {"City"});
    list.setAllChecked(true);
    // Seven texts: the six standard rows plus City.
    QCOMPARE(CorePreferences::GetPrefsStrValue(QStringLiteral("ExportTextProvidersEnabled")),
             QStringList(7, QStringLiteral("True")).join(ExportSettings::kBreak));
    // A drop stores the new order at once.
    list.move(4, 0);
    QVERIFY(CorePreferences::GetPrefsStrValue(QStringLiteral("ExportTextProvidersName"))
                .startsWith(QStringLiteral("E-Mail Address[TVX-BREAK]Company")));
    list.setAllChecked(false);
    QCOMPARE(ExportSettings::load(true).savedChecks, QStringList(7, QStringLiteral("False")));
    // Address-list changes never touch the variable-list key.
    QVERIFY(CorePreferences::GetPrefsStrValue(QStringLiteral("ExportTextVariablesProvidersName")).isEmpty());

    int writes = 0;
    ExportFieldList counted(true, [&](const QStringList &, const QList<bool> &) { ++writes; });
    counted.configure({}, {}, {"A", "B"});
    counted.setAllChecked(true);
    // Checking all rows saves once, not once for each row.
    QCOMPARE(writes, 1);
}

QTEST_GUILESS_MAIN(TestTextExport)
#include "tst_textexport.moc"

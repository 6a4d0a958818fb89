// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV reader: the record set's edge cases, RFC 4180, the two refusals
// with their lines, and a generated file read alike by Python's csv module.
#include "import/CSVRecordSetTVX.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using Records = QList<QStringList>;

namespace {

// Every record of the text, and the refusal when there is one.
Records readAll(const QByteArray &text, QString *error = nullptr)
{
    // The reader already has the first record current once constructed. The do/while takes that
    // record before each move and stops when MoveNext returns false after the last.
    Records records;
    CSVRecordSetTVX reader(text);
    // Empty text, or text refused at construction, skips the loop and gives no records. The error
    // text is fetched either way.
    if (!text.isEmpty() && !reader.HasError()) {
        do {
            records.append(reader.CurrentRow());
        } while (reader.MoveNext());
    }
    if (error)
        *error = reader.ErrorText();
    return records;
}

// Builds an expected row from UTF-8 literals, so non-ASCII fields compare as characters.
QStringList row(std::initializer_list<const char *> fields)
{
    QStringList texts;
    for (const char *field : fields)
        texts.append(QString::fromUtf8(field));
    return texts;
}

} // namespace

class TestCSVRecordSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void records_data();
    void records();
    void recordSetInterface();
    void otherDelimitersWithoutQuoting();
    void fieldsOfEveryLengthAndOffset_data();
    void fieldsOfEveryLengthAndOffset();
    void sameRecordsAsPython_data();
    void sameRecordsAsPython();
};

void TestCSVRecordSet::records_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Records>("expected");
    QTest::addColumn<QString>("error");

    QTest::newRow("empty text") << QByteArray() << Records() << QString();
    QTest::newRow("no final line end") << QByteArray("a,b") << Records{row({"a", "b"})} << QString();
    // The single final LF closes the record and starts none.
    QTest::newRow("one final LF adds no record") << QByteArray("a,b\n") << Records{row({"a", "b"})} << QString();
    QTest::newRow("CR LF") << QByteArray("a,b\r\nc,d") << Records{row({"a", "b"}), row({"c", "d"})} << QString();
    QTest::newRow("CR alone") << QByteArray("a\rb") << Records{row({"a"}), row({"b"})} << QString();
    // The second LF follows a line end, so it makes a record of one empty field, unlike the lone
    // final LF of the row before.
    QTest::newRow("empty line is one empty field") << QByteArray("a\n\n") << Records{row({"a"}), row({""})}
                                                   << QString();
    QTest::newRow("empty line as CR LF") << QByteArray("\r\na") << Records{row({""}), row({"a"})} << QString();
    QTest::newRow("empty last field before a line end") << QByteArray("a,\r\nc") << Records{row({"a", ""}), row({"c"})}
                                                        << QString();
    // As RFC 4180 reads it: the end of the text ends a record as a line end
    // does.
    QTest::newRow("empty last field at the end") << QByteArray("a,") << Records{row({"a", ""})} << QString();
    QTest::newRow("quoted empty field at the end") << QByteArray("a,\"\"") << Records{row({"a", ""})} << QString();
    QTest::newRow("quoted empty field, comma") << QByteArray("\"\",b") << Records{row({"", "b"})} << QString();
    QTest::newRow("quoted comma") << QByteArray("\"x,y\",z") << Records{row({"x,y", "z"})} << QString();
    QTest::newRow("quoted line break") << QByteArray("\"a\r\nb\",c\nd") << Records{row({"a\r\nb", "c"}), row({"d"})}
                                       << QString();
    QTest::newRow("doubled quote") << QByteArray("\"a\"\"b\"") << Records{row({"a\"b"})} << QString();
    // A quote counts only at the start of a field. Inside an unquoted field, single and doubled
    // quotes stay as written.
    QTest::newRow("quote inside an unquoted field is data") << QByteArray("5\" disk,3\"\"\nx")
                                                            << Records{row({"5\" disk", "3\"\""}), row({"x"})} << QString();
    QTest::newRow("ragged rows") << QByteArray("a,b,c\nd\ne,f") << Records{row({"a", "b", "c"}), row({"d"}), row({"e", "f"})}
                                 << QString();
    // Blanks are kept, and the quote after a blank is not at the field's start, so it is data.
    QTest::newRow("blanks stay, a quote after one is data") << QByteArray(" a , \"b\" ")
                                                            << Records{row({" a ", " \"b\" "})} << QString();
    QTest::newRow("UTF-8 byte for byte") << QByteArray("J\xc3\xb6rg,\xe2\x82\xac") << Records{row({"J\xc3\xb6rg", "\xe2\x82\xac"})}
                                         << QString();
    QTest::newRow("never closed") << QByteArray("a,b\nc,\"d,e\nf")
                                  << Records() << QStringLiteral("Line 2: a quoted field is never closed.");
    QTest::newRow("never closed after a quoted line break")
        << QByteArray("\"a\nb\",c\r\n\r\nx,\"y") << Records() << QStringLiteral("Line 4: a quoted field is never closed.");
    QTest::newRow("closing quote followed by text") << QByteArray("a\r\"ab\"cd,e\nf")
                                                    << Records() << QStringLiteral("Line 2: a closing quote is followed by other characters.");
    QTest::newRow("only an unclosed quote") << QByteArray("\"") << Records()
                                            << QStringLiteral("Line 1: a quoted field is never closed.");
}

// When an error is expected, only its text is checked, not the records.
void TestCSVRecordSet::records()
{
    QFETCH(QByteArray, text);
    QFETCH(Records, expected);
    QFETCH(QString, error);
    QString found;
    const Records records = readAll(text, &found);
    QCOMPARE(found, error);
    if (error.isEmpty())
        QCOMPARE(records, expected);
}

void TestCSVRecordSet::recordSetInterface()
{
    CSVRecordSetTVX empty{QByteArray()};
    QVERIFY(empty.IsEOF());
    QVERIFY(!empty.MoveNext());
    QCOMPARE(empty.FieldCount(), 0);
    // Field numbers start at 1, so index 1 on an empty set finds nothing.
    QVERIFY(!empty.IdxField(1));

    // The end is reached with the last record still current; the next move
    // answers false once and leaves an empty record.
    CSVRecordSetTVX reader(QByteArrayLiteral("a,b\n"));
    QCOMPARE(reader.FieldCount(), 2);
    // IsEOF is already true while the only record is still current.
    QVERIFY(reader.IsEOF());
    // With two fields, only indexes 1 and 2 answer. 0, -1 and 3 all give null.
    QVERIFY(!reader.IdxField(0));
    QVERIFY(!reader.IdxField(-1));
    QVERIFY(!reader.IdxField(3));
    QCOMPARE(reader.IdxField(2)->StringValue(), QStringLiteral("b"));
    QVERIFY(!reader.MoveNext());
    QCOMPARE(reader.FieldCount(), 0);
    // MoveFirst returns to the first record even after a move past the end.
    reader.MoveFirst();
    QCOMPARE(reader.IdxField(1)->StringValue(), QStringLiteral("a"));
    QVERIFY(!reader.HasError());
}

// Tab splits fields and "||" ends records, with quoting off.
void TestCSVRecordSet::otherDelimitersWithoutQuoting()
{
    // The tokenizer under the reader splits at any delimiters, quotes taken
    // as data when quoting is off.
    DelimitedFormat format;
    format.fieldDelimiter = "\t";
    format.recordDelimiter = "||";
    format.quoting = false;
    DelimitedTokenizer tokenizer(QByteArrayLiteral("\"a\tb\"||c\n\t||"), format);
    QStringList fields;
    QVERIFY(tokenizer.next(fields));
    // The quotes stay as data, and the tab between them still splits.
    QCOMPARE(fields, row({"\"a", "b\""}));
    QVERIFY(tokenizer.next(fields));
    // The LF is data under a "||" record delimiter. The tab before the final "||" leaves an empty
    // last field.
    QCOMPARE(fields, row({"c\n", ""}));
    // The final "||" ends the last record, so no empty record follows and next returns false.
    QVERIFY(tokenizer.atEnd());
    QVERIFY(!tokenizer.next(fields));
}

void TestCSVRecordSet::fieldsOfEveryLengthAndOffset_data()
{
    QTest::addColumn<QByteArray>("fieldDelimiter");
    // For comma and "::" fields, the records in the text are written with LF.
    QTest::addColumn<QByteArray>("recordDelimiter"); // empty: any line end, written as LF
    QTest::newRow("comma, line ends") << QByteArray(",") << QByteArray();
    QTest::newRow("tab, LF") << QByteArray("\t") << QByteArray("\n");
    QTest::newRow("two-byte field delimiter") << QByteArray("::") << QByteArray();
    QTest::newRow("two-byte record delimiter") << QByteArray(";") << QByteArray("||");
}

void TestCSVRecordSet::fieldsOfEveryLengthAndOffset()
{
    // Fields are looked for many bytes at a time: every length from empty
    // to past two blocks, at every offset, must still end exactly at its
    // delimiter, the last record at the end of the text included.
    QFETCH(QByteArray, fieldDelimiter);
    QFETCH(QByteArray, recordDelimiter);
    // LF writes the records when any line end is accepted.
    const QByteArray recordEnd = recordDelimiter.isEmpty() ? QByteArray("\n") : recordDelimiter;
    Records expected;
    QByteArray text;
    for (int length = 0; length <= 40; ++length) {
        QStringList fields;
        // Each record has three fields, of lengths length, length + 1 and length + 2.
        for (int field = 0; field < 3; ++field) {
            QByteArray value;
            // Letters start at the length's place in the alphabet. For example, length 2 gives
            // "cd", "cde" and "cdef".
            for (int i = 0; i < length + field; ++i)
                value.append(char('a' + (i + length) % 26));
            // The first byte of a two-byte delimiter alone is data.
            if (length % 7 == 3)
                value.prepend(fieldDelimiter.size() > 1 ? fieldDelimiter.left(1) : recordEnd.left(1) == "|" ? "|" : ":");
            // The byte prepended above is ':' for "::", '|' for "||", and ':' otherwise, which is
            // ordinary data for one-byte delimiters. A record end comes before every record but
            // the first, so the last record ends at the end of the text.
            if (!text.isEmpty() && field == 0)
                text.append(recordEnd);
            if (field > 0)
                text.append(fieldDelimiter);
            text.append(value);
            // Every byte written is ASCII, so Latin-1 gives the same characters.
            fields.append(QString::fromLatin1(value));
        }
        expected.append(fields);
    }
    DelimitedFormat format;
    format.fieldDelimiter = fieldDelimiter;
    format.recordDelimiter = recordDelimiter;
    format.quoting = false;
    // With quoting off, only the delimiters split.
    DelimitedTokenizer tokenizer(text, format);
    Records records;
    QStringList fields;
    while (tokenizer.next(fields))
        records.append(fields);
    QVERIFY(!tokenizer.hasError());
    QCOMPARE(records, expected);
}

void TestCSVRecordSet::sameRecordsAsPython_data()
{
    QTest::addColumn<QString>("lineEnd");
    QTest::addColumn<bool>("finalLineEnd");
    // The line end is written as an escape into the Python source, so Python's string holds the CR
    // LF itself.
    QTest::newRow("CR LF") << QStringLiteral("\\r\\n") << true;
    QTest::newRow("LF, no final line end") << QStringLiteral("\\n") << false;
}

void TestCSVRecordSet::sameRecordsAsPython()
{
    // Python writes a file with quoted commas, line breaks, doubled quotes,
    // empty and non-ASCII fields and ragged rows, reads it back with its own
    // reader, and hands over both; ours must read the same records.
    QFETCH(QString, lineEnd);
    QFETCH(bool, finalLineEnd);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("generated.csv"));
    // A fixed seed makes the 3000 rows the same on every run. %1 is the line terminator, and %2
    // chooses whether the last one is cut off. newline='' keeps line breaks inside fields
    // unchanged on write and read.
    const QString script = QStringLiteral(
        "import csv, io, json, random, sys\n"
        "random.seed(4180)\n"
        "pieces = ['plain', 'with, comma', 'line\\nbreak', 'say \"hi\"', '', ' blank ', 'J\\u00f6rg', '\\u20ac 5',\n"
        "          'cr\\r\\nlf', '\"', ',', 'x' * 40]\n"
        "rows = [[random.choice(pieces) + random.choice(['', str(random.randint(0, 999))])\n"
        "         for _ in range(random.randint(1, 9))] for _ in range(3000)]\n"
        "out = io.StringIO(newline='')\n"
        "csv.writer(out, lineterminator='%1').writerows(rows)\n"
        "text = out.getvalue()\n"
        "if not %2: text = text[:-len('%1')]\n"
        "open(sys.argv[1], 'w', encoding='utf-8', newline='').write(text)\n"
        "back = list(csv.reader(open(sys.argv[1], encoding='utf-8', newline='')))\n"
        "print(json.dumps(back))\n")
                               .arg(lineEnd, finalLineEnd ? QStringLiteral("True") : QStringLiteral("False"));
    QProcess python;
    // The script runs as a -c argument with the file path as its first argument.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    // Waits up to 60 seconds for the script.
    QVERIFY(python.waitForFinished(60'000));
    QCOMPARE(python.exitCode(), 0);
    // Python's own reading of the file, as a JSON array with one array of strings per record.
    const QJsonArray expected = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    QCOMPARE(expected.size(), 3000);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString error;
    // Reads the file's raw bytes, the UTF-8 that Python wrote.
    const Records records = readAll(file.readAll(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(records.size(), expected.size());
    for (qsizetype i = 0; i < records.size(); ++i)
        QCOMPARE(records.at(i), expected.at(i).toVariant().toStringList());
}

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(TestCSVRecordSet)
#include "tst_csvrecordset.moc"

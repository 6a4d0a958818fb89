// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a file into the CSV pane: what is read in which encoding, and the
// exact refusals.
#include "import/CSVImportLoad.h"

#include "import/ImportFileText.h"
#include "model/EncodingChooser.h"
#include "support/AvailableMemory.h"
#include "support/LogRecorder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Outcome = CSVImportLoad::Outcome;

// Every test writes into m_dir, so a directory that could not be made stops the run here, before
// any writeFile hands out an empty path.
class TestCSVImportLoad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void loads_data();
    void loads();
    void piecesReadAsTheWhole_data();
    void piecesReadAsTheWhole();
    void unconvertibleEncodingIsRefusedBeforeReading();
    void missingFile();
    void tooLargeForMemoryIsRefusedBeforeReading();

private:
    QString writeFile(const QByteArray &bytes);
    // Holds every file the tests write; QTemporaryDir removes it with its contents when the test
    // object goes.
    QTemporaryDir m_dir;
    // Counts the files written, so each writeFile call gets a new name: file1.csv, then file2.csv,
    // and so on.
    int m_files = 0;
};

void TestCSVImportLoad::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Writes the bytes to the next numbered file and returns its path. It returns an empty string when
// the file cannot be opened or when fewer bytes were written than given.
QString TestCSVImportLoad::writeFile(const QByteArray &bytes)
{
    QFile file(m_dir.filePath(QStringLiteral("file%1.csv").arg(++m_files)));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return file.fileName();
}

void TestCSVImportLoad::loads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding"); // empty: Automatic
    // The expected Outcome kind, kept as an int because loads compares it as one.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("firstRecord");
    // The expected record count. Zero also tells loads not to look at a first record.
    QTest::addColumn<int>("records");

    // An empty file and a file holding only the byte-order mark expect this same refusal, so the
    // mark alone counts as no content.
    const QString empty = QStringLiteral("The chosen file was empty!\n\nPlease choose an alternative file to import.");
    QTest::newRow("empty file") << QByteArray() << QString() << int(Outcome::Refused) << empty << QStringList() << 0;
    QTest::newRow("only a byte-order mark") << QByteArray("\xef\xbb\xbf") << QString() << int(Outcome::Refused) << empty
                                            << QStringList() << 0;
    // Lone CRs end both lines, so the file gives two records, and the first field is plain "Name"
    // with the mark gone.
    QTest::newRow("UTF-8 with its mark, CR line ends")
        << QByteArray("\xef\xbb\xbfName,E-Mail\rJ\xc3\xb6rg,j@x.de\r") << QString() << int(Outcome::Loaded) << QString()
        << QStringList{QStringLiteral("Name"), QStringLiteral("E-Mail")} << 2;
    // The explicit length of 18 keeps the NUL bytes of the UTF-16 text, which would otherwise end
    // the literal early. The quoted comma stays inside the second field.
    QTest::newRow("UTF-16 by its mark") << QByteArray("\xff\xfe" "a\0,\0\"\0b\0,\0c\0\"\0\n\0", 18) << QString()
                                        << int(Outcome::Loaded) << QString()
                                        << QStringList{QStringLiteral("a"), QStringLiteral("b,c")} << 1;
    // These bytes are not UTF-8, so only the chosen encoding gives the expected characters. The
    // same name is also handed to load as its label.
    QTest::newRow("chosen Windows-1252") << QByteArray("Gr\xfc\xdf" "e,\x80") << QStringLiteral("windows-1252")
                                         << int(Outcome::Loaded) << QString()
                                         << QStringList{QStringLiteral(u"Grüße"), QStringLiteral(u"€")} << 1;
    QTest::newRow("unclosed quote") << QByteArray("a,b\n\"c,d\n") << QString() << int(Outcome::Refused)
                                    << QStringLiteral("The chosen file cannot be read as CSV.\n\nLine 2: a quoted field is never closed.")
                                    << QStringList() << 0;
    QTest::newRow("text after a closing quote")
        << QByteArray("a\r\n\"b\"c\r\n") << QString() << int(Outcome::Refused)
        << QStringLiteral("The chosen file cannot be read as CSV.\n\nLine 2: a closing quote is followed by other characters.")
        << QStringList() << 0;
    // Only the file's own mark goes; a field keeps every U+FEFF it holds,
    // read piece by piece and read whole (UTF-16, a NUL) alike.
    const QString feff(QChar(0xFEFF));
    // The file begins with 'a', so neither mark is the file's own, and both stay at the start of
    // the second field.
    QTest::newRow("a field beginning with two U+FEFF")
        << QByteArray("a,\xef\xbb\xbf\xef\xbb\xbf" "b\r\n") << QString() << int(Outcome::Loaded) << QString()
        << QStringList{QStringLiteral("a"), feff + feff + u'b'} << 1;
    QTest::newRow("U+FEFF alone, quoted, mid-row")
        << QByteArray("a,\"\xef\xbb\xbf\",c\n") << QString() << int(Outcome::Loaded) << QString()
        << QStringList{QStringLiteral("a"), feff, QStringLiteral("c")} << 1;
    // Only the first mark is taken as the file's. The second stays at the start of the first
    // field.
    QTest::newRow("the file's mark, then a field beginning with U+FEFF")
        << QByteArray("\xef\xbb\xbf\xef\xbb\xbf" "a,b\n") << QString() << int(Outcome::Loaded) << QString()
        << QStringList{feff + u'a', QStringLiteral("b")} << 1;
    // The length of 8 keeps the trailing NUL, which makes this the whole-file case named in the
    // row. The mark inside the field must survive there too.
    QTest::newRow("read whole for a NUL: a field beginning with U+FEFF")
        << QByteArray("a,\xef\xbb\xbf" "b\n\0", 8) << QString() << int(Outcome::Loaded) << QString()
        << QStringList{QStringLiteral("a"), feff + u'b'} << 1;
    // After the UTF-16 mark a second one stays in the first field, and with no line end the end of
    // the text closes the single record.
    QTest::newRow("UTF-16 by its mark, then a field beginning with U+FEFF")
        << QByteArray("\xff\xfe\xff\xfe" "a\0,\0b\0", 10) << QString() << int(Outcome::Loaded) << QString()
        << QStringList{feff + u'a', QStringLiteral("b")} << 1;
    // Text without commas is not refused; each line becomes a record with one field.
    QTest::newRow("not comma-separated: one field per record")
        << QByteArray("just some text\nand more\n") << QString() << int(Outcome::Loaded) << QString()
        << QStringList{QStringLiteral("just some text")} << 2;
}

// Writes the row's bytes and loads them with the row's encoding. It then checks kind, message and
// record count, and the first record's fields only when records are expected.
void TestCSVImportLoad::loads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(int, kind);
    QFETCH(QString, message);
    QFETCH(QStringList, firstRecord);
    QFETCH(int, records);
    const QString path = writeFile(bytes);
    // An empty encoding column gives the default TextEncoding, which these rows treat as
    // Automatic.
    const TextEncoding chosen = encoding.isEmpty() ? TextEncoding() : TextEncoding::fromName(encoding);
    const Outcome outcome = CSVImportLoad::load(FolderItem(path), chosen, encoding);
    QCOMPARE(int(outcome.kind), kind);
    QCOMPARE(outcome.message, message);
    QCOMPARE(outcome.records.size(), records);
    if (records > 0)
        QCOMPARE(outcome.records.first().xFields, firstRecord);
}

namespace {

// Bytes that put what is at its end across the end of the first piece:
// records of filler before it, the first byte of what is at kPieceBytes
// plus shift.
QByteArray across(const QByteArray &what, qsizetype shift, const QByteArray &after = "\r\nx,y\r\n")
{
    // The filler line is 13 bytes. Whole copies of it fill the space up to two bytes before the
    // target offset.
    const QByteArray line = "filler,text\r\n";
    // The offset at which the first byte of what must land. A negative shift puts what inside the
    // first piece, so the piece's end cuts it.
    const qsizetype before = CSVImportLoad::kPieceBytes + shift;
    QByteArray bytes = line.repeated((before - 2) / line.size());
    // Pads with 'f' to before - 2 and adds CR LF. For example, a before of 30 gives 2 filler lines
    // (26 bytes), "ff" and CR LF, so what starts at byte 30 and begins a fresh record. With no
    // padding needed, the CR LF forms an empty line.
    bytes += QByteArray(before - 2 - bytes.size(), 'f') + "\r\n";
    return bytes + what + after;
}

} // namespace

// A UTF-8 file is read piece by piece; every file loads as reading it whole,
// making its line ends LF and parsing that would load it.
void TestCSVImportLoad::piecesReadAsTheWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const qsizetype piece = CSVImportLoad::kPieceBytes;

    QTest::newRow("quotes, empty fields, a delimiter at the end")
        << QByteArray("\"a \"\"b\"\"\",,\"\",\r\n,\r\n\"\"\"\"\r\n,x,");
    QTest::newRow("line ends of every kind inside quotes") << QByteArray("\"a\r\nb\rc\nd\",e\r\"\r\r\"\n");
    // "last,line\r" is 10 bytes, so at -10 the CR is the last byte before kPieceBytes and its LF
    // comes after it. The pair must still count as one line end.
    QTest::newRow("CR LF cut by the piece's end") << across("last,line\r", -10, "\nnext,line\r\n");
    // Here no LF follows the CR across the boundary, so the CR alone must end the line.
    QTest::newRow("CR at the piece's end, then a record") << across("last,line\r", -10, "next\r");
    // "\"multi\r" is 7 bytes, so the CR inside the open quote is the last byte before the
    // boundary.
    QTest::newRow("quoted field cut after its CR") << across("\"multi\r", -7, "\nline\",end\r\n");
    // "\"say \"" is 6 bytes, so the first quote of a doubled pair ends the piece and its partner
    // begins the next.
    QTest::newRow("doubled quote cut in two") << across("\"say \"", -6, "\"hi\"\"\"\r\n");
    // The closing quote is the last byte before the boundary. Whether it closes the field or
    // starts a doubled quote shows only in the bytes after it.
    QTest::newRow("closing quote last in the piece") << across("\"quoted\"", -8, ",next\r\n");
    // The lead byte of a two-byte UTF-8 character sits just before the boundary, and its
    // continuation byte sits after.
    QTest::newRow("character cut by the piece's end") << across("caf\xc3", -4, "\xa9,\xe2\x82\xac\n");
    // A field of 2 * kPieceBytes + 5 bytes spans more than two pieces.
    QTest::newRow("field longer than two pieces") << across(QByteArray(2 * piece + 5, 'L'), -3);
    QTest::newRow("quoted field longer than two pieces, line ends inside")
        << across("\"" + QByteArray(piece, 'q') + "\r\n\"\"" + QByteArray(piece, 'r') + "\r\"", -3);
    // With a shift of 0, what starts exactly at kPieceBytes, and the file ends inside a record
    // with no line end.
    QTest::newRow("no line end at the end") << across("end,of", 0, ",file");
    // The quote opens 100 bytes past the boundary. The line number in the refusal must count every
    // line end of the earlier piece.
    QTest::newRow("unclosed quote, lines counted over pieces") << across("\"open,", 100, "\r\nand\r\non\r\n");
    QTest::newRow("text after a closing quote in a later piece") << across("\"q\"x", 0);
    // Bytes that are not UTF-8 appear only after the first piece. The expected outcome is whatever
    // the whole read makes of them.
    QTest::newRow("not UTF-8 past the first piece") << across("Gr\xfc\xdf" "e", 10);
    // The explicit length of 3 keeps the NUL inside what.
    QTest::newRow("NUL past the first piece") << across(QByteArray("a\0b", 3), 10);
    // The three mark bytes move every offset that across computes by three.
    QTest::newRow("UTF-8 mark, then pieces") << "\xef\xbb\xbf" + across("\"x\r\ny\"", -3);
    // UTF-16 text, with the explicit length of 24 keeping its NULs. Its line ends inside quotes
    // must load as the whole read gives them.
    QTest::newRow("UTF-16 by its mark, line ends inside quotes")
        << QByteArray("\xff\xfe" "\"\0a\0\r\0\n\0b\0\"\0,\0c\0\r\0\n\0", 24);
}

// The reference is built by reading the file whole with ImportFileText and parsing that text. The
// loaded outcome must match it in kind, message and every record's fields.
void TestCSVImportLoad::piecesReadAsTheWhole()
{
    QFETCH(QByteArray, bytes);
    const QString path = writeFile(bytes);
    const Outcome outcome = CSVImportLoad::load(FolderItem(path), TextEncoding(), QStringLiteral("Automatic"));

    const ImportFileText::Outcome whole = ImportFileText::read(FolderItem(path), TextEncoding(), QString());
    // The whole read must succeed, or there is nothing to compare against.
    QCOMPARE(int(whole.kind), int(ImportFileText::Outcome::Read));
    const Outcome expected = CSVImportLoad::parse(whole.text);
    // Kind and message are compared as well, so refusals and their line numbers must match the
    // whole read exactly.
    QCOMPARE(int(outcome.kind), int(expected.kind));
    QCOMPARE(outcome.message, expected.message);
    QCOMPARE(outcome.records.size(), expected.records.size());
    for (qsizetype i = 0; i < expected.records.size(); ++i)
        QCOMPARE(outcome.records.at(i).xFields, expected.records.at(i).xFields);
}

// Uses the first offered choice that is not a separator, not null and not convertible. Without one
// it keeps the made-up encoding declared just above.
void TestCSVImportLoad::unconvertibleEncodingIsRefusedBeforeReading()
{
    // An encoding offered in the list that this system cannot convert is
    // refused, even for a file that could not be read at all.
    Engine::EncodingChoice unconvertible{false, QStringLiteral("Nowhere Script"),
                                         TextEncoding::fromName(QStringLiteral("x-no-such-encoding"))};
    for (const Engine::EncodingChoice &choice : Engine::EncodingChoices()) {
        if (!choice.separator && !choice.encoding.isNull() && !choice.encoding.canConvert()) {
            unconvertible = choice;
            break;
        }
    }
    // Whichever encoding was picked, it must be unconvertible, or the test would prove nothing.
    QVERIFY(!unconvertible.encoding.canConvert());
    LogRecorder recorder;
    // The file does not exist, so the expected encoding refusal shows the check comes before any
    // attempt to open it.
    const Outcome outcome = CSVImportLoad::load(FolderItem(m_dir.filePath(QStringLiteral("missing.csv"))),
                                                unconvertible.encoding, unconvertible.label);
    QCOMPARE(int(outcome.kind), int(Outcome::Refused));
    QCOMPARE(outcome.message, QStringLiteral("The chosen file cannot be read.\n\nThis system has no converter for the "
                                             "encoding \"%1\". Please choose another encoding.")
                                  .arg(unconvertible.label));
    // Nothing may be raised as an alert; the refusal's message alone carries the reason.
    QVERIFY(recorder.alerts().isEmpty());
}

void TestCSVImportLoad::missingFile()
{
    LogRecorder recorder;
    // A FolderItem with no path yields NotRead rather than a refusal, and raises no alert either.
    QCOMPARE(int(CSVImportLoad::load(FolderItem(), TextEncoding(), QString()).kind), int(Outcome::NotRead));
    QVERIFY(recorder.alerts().isEmpty());
    const Outcome outcome = CSVImportLoad::load(FolderItem(m_dir.filePath(QStringLiteral("missing.csv"))),
                                                TextEncoding(), QString());
    // The pane shows the reason; the reader opens no dialog.
    QCOMPARE(int(outcome.kind), int(Outcome::Refused));
    // Only the opening sentence of the refusal is compared.
    QVERIFY(outcome.message.startsWith(QLatin1String("The chosen file cannot be read.")));
    QVERIFY(recorder.alerts().isEmpty());
}


// With a megabyte free, a 10 MB file (whose rows would take about 5.5 times
// that) is refused before a byte of it is read: the file, all zero bytes,
// would otherwise read as one field.
void TestCSVImportLoad::tooLargeForMemoryIsRefusedBeforeReading()
{
    const QString path = m_dir.filePath(QStringLiteral("large.csv"));
    // Writes a file of 10000000 bytes, which the message below reports as 10 MB.
    QVERIFY(AvailableMemory::makeFile(path, 10000000));
    // 1000000 bytes, which the message below reports as 1 MB free.
    const AvailableMemory available(1000000);
    LogRecorder recorder;
    const Outcome outcome = CSVImportLoad::load(FolderItem(path), TextEncoding(), QString());
    QCOMPARE(int(outcome.kind), int(Outcome::Refused));
    // 10 MB times the factor of about 5.5 gives the 55 MB named here, against the 1 MB free.
    QCOMPARE(outcome.message,
             QStringLiteral("The file \"large.csv\" is too large to be read with the memory this computer has "
                            "available.\n\nReading its 10 MB would take about 55 MB of memory, but only 1 MB is free. "
                            "Please split it into smaller files, or close other programs and try again."));
    QVERIFY(outcome.records.isEmpty());
    QVERIFY(recorder.alerts().isEmpty());
}

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(TestCSVImportLoad)
#include "tst_csvimportload.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The scan of a saved returned-mail file: reasons, addresses, the ignore list,
// the decoding and the labels.
#include "flagging/ReturnedMailScan.h"

#include "support/LogRecorder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using ReturnedMailScan::Reason;

namespace {

// Entries are separated by CR; each entry is looked for inside every address, without regard to
// letter case.
const QString kDefaultIgnores = QStringLiteral("postmaster@\rqmail@\rmailer-daemon@");

} // namespace

class TestReturnedMailScan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void reasons_data();
    void reasons();
    void reasonRowsCountAndKeepFirstSpelling();
    void addresses_data();
    void addresses();
    void quotedPrintable_data();
    void quotedPrintable();
    void fileLineEnds_data();
    void fileLineEnds();
    void unreadableFile();
    void labels();
    void countComparison_data();
    void countComparison();

private:
    QString writeFile(const QString &name, const QByteArray &bytes);
    // The temporary folder that writeFile writes into; QTemporaryDir removes it when the test
    // object goes away.
    QTemporaryDir m_dir;
};

void TestReturnedMailScan::initTestCase()
{
    // initTestCase runs once before all other tests, so a folder that could not be made stops them
    // here.
    QVERIFY(m_dir.isValid());
}

// Returns the full path, or an empty string if the file cannot be opened or not every byte is
// written.
QString TestReturnedMailScan::writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return file.fileName();
}

// reasonOf maps a line to a reason row, or to a null string when the line is not a reason line at
// all.
void TestReturnedMailScan::reasons_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("reason");
    const QString noUser = QStringLiteral("no user at that address");
    QTest::newRow("user unknown") << QStringLiteral("Diagnostic-Code: smtp; 550 5.1.1 User unknown") << noUser;
    QTest::newRow("quota") << QStringLiteral("Remote host said: 552 Quota exceeded") << QStringLiteral("mailbox full");
    // "rejected as spam" gives the no-user reason, not spam, so the no-user check is made before
    // the spam check.
    QTest::newRow("rejected before spam") << QStringLiteral("remote host said: 554 rejected as spam") << noUser;
    QTest::newRow("key in capitals") << QStringLiteral("DIAGNOSTIC-CODE: 550 mailbox unavailable") << noUser;
    // Kept: keywords hit inside longer words.
    QTest::newRow("successfully holds full") << QStringLiteral("Diagnostic-Code: 250 delivered successfully")
                                             << QStringLiteral("mailbox full");
    QTest::newRow("spam") << QStringLiteral("Diagnostic-Code: 554 listed at a DNSBL") << QStringLiteral("spam");
    QTest::newRow("blocked") << QStringLiteral("Remote host said: 550 access denied") << QStringLiteral("blocked");
    QTest::newRow("suspended") << QStringLiteral("Remote host said: 550 account idle") << QStringLiteral("suspended");
    // A key line that fits no reason keeps the whole line as its reason.
    QTest::newRow("no group: the whole line") << QStringLiteral("Remote host said: 421 try again later")
                                              << QStringLiteral("Remote host said: 421 try again later");
    // A key with nothing after the colon keeps the whole line as its reason too.
    QTest::newRow("empty value") << QStringLiteral("Diagnostic-Code:") << QStringLiteral("Diagnostic-Code:");
    // The key has to start the line exactly: an "X-" prefix, an indent or a missing colon all give
    // no reason.
    QTest::newRow("other key") << QStringLiteral("X-Diagnostic-Code: 550 user unknown") << QString();
    QTest::newRow("indented key") << QStringLiteral("  Diagnostic-Code: smtp; 550 5.1.1 User unknown") << QString();
    QTest::newRow("no colon") << QStringLiteral("User unknown") << QString();
}

void TestReturnedMailScan::reasons()
{
    QFETCH(QString, line);
    QFETCH(QString, reason);
    QCOMPARE(ReturnedMailScan::reasonOf(line), reason);
}

void TestReturnedMailScan::reasonRowsCountAndKeepFirstSpelling()
{
    // Rows stand in the order of first appearance, whole-line reasons that
    // differ in letter case share a row spelled as first met, and a line is
    // scanned for addresses whatever else it holds.
    const QString text = QStringLiteral("Remote host said: 421 Try later\n"
                                        "Diagnostic-Code: smtp; 550 user unknown <gone@example.net>\n"
                                        "REMOTE HOST SAID: 421 TRY LATER\n"
                                        "Diagnostic-Code: 552 mailbox full\n"
                                        "Diagnostic-Code: smtp; 550 no such user\n");
    // An empty ignore list, so every address found is kept.
    const ReturnedMailScan::Result result = ReturnedMailScan::scanText(text, {});
    const QList<Reason> expected{{QStringLiteral("Remote host said: 421 Try later"), 2},
                                 {QStringLiteral("no user at that address"), 2},
                                 {QStringLiteral("mailbox full"), 1}};
    QCOMPARE(result.reasons, expected);
    QCOMPARE(result.addresses, QStringList{QStringLiteral("gone@example.net")});
}

void TestReturnedMailScan::addresses_data()
{
    QTest::addColumn<QString>("ignores");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    const QString text = QStringLiteral("From: MAILER-DAEMON@mx.example.org\n"
                                        "To: news@ourlist.example, Gone@Example.net\n"
                                        "<gone@example.NET>: bounce via postmaster@mx.example.org\n"
                                        "kept: old.user@example.com\n");
    QTest::newRow("default ignores")
        << kDefaultIgnores << text
        << QStringList{QStringLiteral("news@ourlist.example"), QStringLiteral("Gone@Example.net"),
                       QStringLiteral("old.user@example.com")};
    QTest::newRow("empty entries match nothing")
        << QStringLiteral("\n\nourlist\n") << text
        << QStringList{QStringLiteral("MAILER-DAEMON@mx.example.org"), QStringLiteral("Gone@Example.net"),
                       QStringLiteral("postmaster@mx.example.org"), QStringLiteral("old.user@example.com")};
    // An empty ignore text keeps every address.
    QTest::newRow("empty ignore box") << QString() << QStringLiteral("a@b.cd") << QStringList{QStringLiteral("a@b.cd")};
    QTest::newRow("entry with a trailing blank") << QStringLiteral("a@ ") << QStringLiteral("a@b.cd")
                                                 << QStringList{QStringLiteral("a@b.cd")};
    QTest::newRow("entry anywhere inside") << QStringLiteral("EXAMPLE") << QStringLiteral("a@b.cd x@example.org")
                                           << QStringList{QStringLiteral("a@b.cd")};
    // Kept: the pattern starts after the "+".
    QTest::newRow("plus tag") << QString() << QStringLiteral("user+tag@x.org") << QStringList{QStringLiteral("tag@x.org")};
}

// ignoreEntries turns the raw ignore text into the entry list that scanText filters with.
void TestReturnedMailScan::addresses()
{
    QFETCH(QString, ignores);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(ReturnedMailScan::scanText(text, ReturnedMailScan::ignoreEntries(ignores)).addresses, expected);
}

void TestReturnedMailScan::quotedPrintable_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // Each "=" just before a line end is removed together with the line end, joining the pieces of
    // words and addresses.
    QTest::newRow("soft break joins") << QByteArray("Diagnostic-Code: smtp; 550 us=\ner unknown for lo=\nng.name@exa=\nmple.com")
                                      << QStringLiteral("Diagnostic-Code: smtp; 550 user unknown for long.name@example.com");
    // =C3=B6 decodes as UTF-8 to ö; =3D and =3d both give "=", so hex digits are read in either
    // letter case.
    QTest::newRow("escapes to UTF-8") << QByteArray("J=C3=B6rg =3D=3d") << QStringLiteral(u"Jörg ==");
    // The decoded bytes are not valid UTF-8, so they are read as Windows-1252, where =80 gives €.
    QTest::newRow("not UTF-8: Windows-1252") << QByteArray("Gr=FC=DFe =80") << QStringLiteral(u"Grüße €");
    // An "=" not followed by two hex digits or by a line end stays as it is.
    QTest::newRow("other equals signs stay") << QByteArray("a = b =G1 =\tc") << QStringLiteral("a = b =G1 =\tc");
    QTest::newRow("equals at the very end") << QByteArray("a=") << QStringLiteral("a");
    // Transports add blanks at line ends: the break is still soft, as it is
    // in a message body.
    QTest::newRow("soft break before blanks")
        << QByteArray("Diagnostic-Code: smtp; 550 <lo= \nng.name@exa=\t \nmple.com> unknown")
        << QStringLiteral("Diagnostic-Code: smtp; 550 <long.name@example.com> unknown");
}

void TestReturnedMailScan::quotedPrintable()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(ReturnedMailScan::decodedText(bytes), text);
}

void TestReturnedMailScan::fileLineEnds_data()
{
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("CR") << QByteArray("\r");
}

void TestReturnedMailScan::fileLineEnds()
{
    // Read from a file, every kind of line end splits alike, and a soft break
    // at a CR LF line end, blanks before it or not, joins as at LF.
    QFETCH(QByteArray, lineEnd);
    // The soft break has a blank before its line end; the last line has no line end at all and
    // still yields its address.
    QByteArray bytes = "Diagnostic-Code: smtp; 550 5.1.1 <gone@exam= \nple.net> User unknown\n"
                       "Remote host said: 552 Quota exceeded\nx-full@example.org";
    // Every LF is replaced, so the CR LF row also puts "\r" before each line end.
    bytes.replace("\n", lineEnd);
    const QString path = writeFile(QStringLiteral("returned.txt"), bytes);
    // scanFile takes the raw ignore text, not ready-made entries, and returns no value when the
    // file cannot be read.
    const std::optional<ReturnedMailScan::Result> result =
        ReturnedMailScan::scanFile(FolderItem(path), kDefaultIgnores);
    QVERIFY(result);
    // One reason row each: the no-user line and the quota line.
    const QList<Reason> reasons{{QStringLiteral("no user at that address"), 1}, {QStringLiteral("mailbox full"), 1}};
    QCOMPARE(result->reasons, reasons);
    QCOMPARE(result->addresses,
             (QStringList{QStringLiteral("gone@example.net"), QStringLiteral("x-full@example.org")}));
}

void TestReturnedMailScan::unreadableFile()
{
    // The window shows the reason; the scan opens no dialog.
    LogRecorder recorder;
    // failure receives the message the scan reports when it cannot read the file.
    Failure failure;
    QVERIFY(!ReturnedMailScan::scanFile(FolderItem(m_dir.filePath(QStringLiteral("missing.txt"))), QString(),
                                        &failure));
    QVERIFY(failure.text().startsWith(QLatin1String("The chosen file cannot be read.")));
    QVERIFY(recorder.alerts().isEmpty());
    // Exactly one log line and no alert is recorded.
    QCOMPARE(recorder.logLines().size(), 1);
}

void TestReturnedMailScan::labels()
{
    // The singular form is used only for 1; 0 and 12 take the plural.
    QCOMPARE(ReturnedMailScan::foundResponsesLabel(0), QStringLiteral("0 Found Postmaster Responses"));
    QCOMPARE(ReturnedMailScan::foundResponsesLabel(1), QStringLiteral("1 Found Postmaster Response"));
    QCOMPARE(ReturnedMailScan::foundResponsesLabel(12), QStringLiteral("12 Found Postmaster Responses"));
    QCOMPARE(ReturnedMailScan::foundEMailsLabel(0), QStringLiteral("0 Found E-Mail Addresses"));
    QCOMPARE(ReturnedMailScan::foundEMailsLabel(1), QStringLiteral("1 Found E-Mail Address"));
    QCOMPARE(ReturnedMailScan::foundEMailsLabel(2), QStringLiteral("2 Found E-Mail Addresses"));
}

// compareRows compares two count texts; a missing result is shown as 2 by value_or.
void TestReturnedMailScan::countComparison_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("result"); // 2: left to the list
    // Both texts are read as numbers and the larger sorts first: 10 before 9 gives -1.
    QTest::newRow("10 before 9") << QStringLiteral("10") << QStringLiteral("9") << -1;
    QTest::newRow("9 after 10") << QStringLiteral("9") << QStringLiteral("10") << 1;
    QTest::newRow("equal") << QStringLiteral("3") << QStringLiteral("3") << 0;
    // "spam" reads as 0 against 2, so it sorts after and gives 1.
    QTest::newRow("one numeric: text reads 0") << QStringLiteral("spam") << QStringLiteral("2") << 1;
    // Only the number at the start of "12 users" is read, 12 against 3.
    QTest::newRow("number at the start") << QStringLiteral("12 users") << QStringLiteral("3") << -1;
    // When neither text is numeric, compareRows gives no result.
    QTest::newRow("two texts") << QStringLiteral("blocked") << QStringLiteral("spam") << 2;
}

void TestReturnedMailScan::countComparison()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, result);
    QCOMPARE(ReturnedMailScan::compareRows(first, second).value_or(2), result);
}

QTEST_GUILESS_MAIN(TestReturnedMailScan)
#include "tst_returnedmailscan.moc"

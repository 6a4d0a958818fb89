// SPDX-License-Identifier: GPL-3.0-or-later
// Which report of an earlier crash is offered, and which are deleted unread.
#include "reporting/core/CrashLogCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <utime.h>

namespace {

// A fixed moment is passed to takeReportToOffer as "now", so each file's age is exactly the number
// of seconds given to write, whatever the wall clock says.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1'900'000'000);

// A file with the text whose modification time is the given number of
// seconds before kNow.
void write(const QString &path, const QByteArray &text, qint64 ageSeconds)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    // The timestamp is kNow minus the age; for example, an age of 60 gives a file last modified
    // one minute before kNow.
    const time_t moment = time_t(kNow.toSecsSinceEpoch() - ageSeconds);
    // Access and modification times are both set to the same moment, and the report check then
    // judges the file by this time.
    const utimbuf times{moment, moment};
    QCOMPARE(utime(QFile::encodeName(path).constData(), &times), 0);
}

} // namespace

class TestCrashLogCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void offers_data();
    void offers();
    void onlyTheNewestIsRead();
    void othersAreLeftAlone();
};

void TestCrashLogCheck::offers_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("age");
    QTest::addColumn<QString>("running");
    QTest::addColumn<bool>("offered");

    // The version field carries extra text after the number, so only its leading "1.4.2" can match
    // the running version.
    const QByteArray report = "Process: Quillmarsh [12]\nVersion:    1.4.2 (Quillmarsh 1.4.2)\nCrashed: x\n";
    // There are several blanks after the label and a bracketed build after the number, and it
    // still matches "1.4.2".
    const QByteArray bracketed = "Process: Quillmarsh [12]\nVersion:     1.4.2 [204]\nSignal: SIGSEGV (11)\n";
    QTest::newRow("recent, same version") << "Quillmarsh_a.crash" << report << qint64(60) << "1.4.2" << true;
    // 1,209,600 seconds is 14 × 86,400, so a report exactly fourteen days old is still offered:
    // the age limit includes its bound.
    QTest::newRow("exactly 14 days") << "Quillmarsh_a.crash" << report << qint64(1'209'600) << "1.4.2" << true;
    // One second past fourteen days, the report is not offered, but offers() still expects the
    // file to be gone.
    QTest::newRow("14 days and a second") << "Quillmarsh_a.crash" << report << qint64(1'209'601) << "1.4.2" << false;
    QTest::newRow("blanks and a bracketed build") << "Quillmarsh_a.crash" << bracketed << qint64(60) << "1.4.2" << true;
    // The running version differs from the report's version, so the report is withheld and then
    // deleted unread.
    QTest::newRow("version mismatch") << "Quillmarsh_a.crash" << bracketed << qint64(60) << "1.4.3" << false;
    // "1.4.2B1" and "1.4.2b1" count as the same version, so the comparison ignores letter case.
    QTest::newRow("version in other letter case") << "Quillmarsh_a.crash" << QByteArray("Version: 1.4.2B1\n") << qint64(60)
                                                  << "1.4.2b1" << true;
    // A report with no Version line is offered whatever the running version is; "9.9.9" shows that
    // no version is required.
    QTest::newRow("no version") << "Quillmarsh_a.crash" << QByteArray("Signal: SIGBUS (7)\n") << qint64(60) << "9.9.9" << true;
    // The file is found even though its name starts with the program name in capitals.
    QTest::newRow("name in other case") << "QUILLMARSH_a.crash" << report << qint64(60) << "1.4.2" << true;
    // An empty file is never offered.
    QTest::newRow("empty report") << "Quillmarsh_a.crash" << QByteArray() << qint64(60) << "1.4.2" << false;
}

void TestCrashLogCheck::offers()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, text);
    QFETCH(qint64, age);
    QFETCH(QString, running);
    QFETCH(bool, offered);
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    write(path, text, age);
    // The arguments are the folder to search, the program name that crash files must start with,
    // the running version, and the moment ages are measured from.
    const std::optional<QString> result =
        CrashLogCheck::takeReportToOffer(dir.path(), QStringLiteral("Quillmarsh"), running, kNow);
    // The optional holds a value only when a report is offered.
    QCOMPARE(bool(result), offered);
    // An offered report is the file's whole contents decoded as UTF-8, with nothing trimmed.
    if (offered)
        QCOMPARE(*result, QString::fromUtf8(text));
    // Offered or not, it is never offered again.
    QVERIFY(!QFileInfo::exists(path));
}

void TestCrashLogCheck::onlyTheNewestIsRead()
{
    QTemporaryDir dir;
    // The three reports are 3000, 5000 and 1000 seconds old, so the last one written is the
    // newest.
    write(dir.filePath(QStringLiteral("Quillmarsh_old.crash")), "Version: 1.0.0\n", 3000);
    write(dir.filePath(QStringLiteral("Quillmarsh_older.crash")), "Version: 1.0.0\n", 5000);
    write(dir.filePath(QStringLiteral("Quillmarsh_new.crash")), "Version: 1.0.0\nnewest\n", 1000);
    // Unreadable: it could only be deleted unread.
    QFile::setPermissions(dir.filePath(QStringLiteral("Quillmarsh_old.crash")), QFile::WriteOwner);
    const std::optional<QString> result =
        CrashLogCheck::takeReportToOffer(dir.path(), QStringLiteral("Quillmarsh"), QStringLiteral("1.0.0"), kNow);
    QVERIFY(result);
    QCOMPARE(*result, QStringLiteral("Version: 1.0.0\nnewest\n"));
    // Every report is removed, including the older ones and the one that could not be read; the
    // Hidden flag makes hidden leftovers count as well.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestCrashLogCheck::othersAreLeftAlone()
{
    QTemporaryDir dir;
    // A name that starts with another program's name is not a candidate.
    write(dir.filePath(QStringLiteral("Otherprogram_x.crash")), "Version: 1.0.0\n", 10);
    // This directory has a matching name but is not a regular file, so it must be skipped.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Quillmarsh_folder.crash")));
    write(dir.filePath(QStringLiteral("secret.txt")), "Version: 1.0.0\nsecret", 10);
    // The symbolic link matches the name pattern but points at another file; it must be neither
    // followed, offered nor removed.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("secret.txt")), dir.filePath(QStringLiteral("Quillmarsh_link.crash"))));
    QVERIFY(!CrashLogCheck::takeReportToOffer(dir.path(), QStringLiteral("Quillmarsh"), QStringLiteral("1.0.0"), kNow));
    // The System flag also lists symbolic links, and sorting by name fixes the order, so the list
    // shows that all four entries are still there.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{QStringLiteral("Otherprogram_x.crash"), QStringLiteral("Quillmarsh_folder.crash"),
                          QStringLiteral("Quillmarsh_link.crash"), QStringLiteral("secret.txt")}));
    // A folder that does not exist gives no report rather than an error.
    QVERIFY(!CrashLogCheck::takeReportToOffer(dir.filePath(QStringLiteral("missing")), QStringLiteral("Quillmarsh"),
                                              QStringLiteral("1.0.0"), kNow));
}

// The test runs with only a core application, without a GUI.
QTEST_GUILESS_MAIN(TestCrashLogCheck)
#include "tst_crashlogcheck.moc"

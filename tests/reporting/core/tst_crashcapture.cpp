// SPDX-License-Identifier: GPL-3.0-or-later
// A helper program installs the crash capture and dies by each signal (and
// by an exception that escapes every handler): it still dies by that signal,
// leaves exactly one report, and the next start offers that report once.
#include "platform/system/CrashCapture.h"
#include "reporting/core/CrashLogCheck.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

#include <csignal>

// Runs the helper program once for each way of dying and checks the report it leaves.
class TestCrashCapture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reportsFolderFollowsStateHome();
    void deathLeavesOneReport_data();
    void deathLeavesOneReport();
};

void TestCrashCapture::reportsFolderFollowsStateHome()
{
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // State home must lie under the test root, so reports are never written into the user's own
    // folders.
    QVERIFY(state.startsWith(qEnvironmentVariable("QM_TEST_ROOT")));
    QCOMPARE(CrashCapture::reportsFolder(), state + QStringLiteral("/com.tavrel.quillmarsh/DiagnosticReports"));
    // prepareFolder must succeed on the folder, which it may have to create.
    QVERIFY(CrashCapture::prepareFolder(CrashCapture::reportsFolder()));
    // The mask keeps the user, group and other flags from Qt's hex layout; only the owner may have
    // access.
    QCOMPARE(QFileInfo(CrashCapture::reportsFolder()).permissions() & 0x0777, QFile::Permissions(0x0700));
}

void TestCrashCapture::deathLeavesOneReport_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("cause");
    // Each row gives the expected exit code (the signal number) and the exact cause line.
    QTest::newRow("segv") << "segv" << SIGSEGV << "Signal: SIGSEGV (11)";
    QTest::newRow("abort") << "abort" << SIGABRT << "Signal: SIGABRT (6)";
    QTest::newRow("bus") << "bus" << SIGBUS << "Signal: SIGBUS (7)";
    QTest::newRow("fpe") << "fpe" << SIGFPE << "Signal: SIGFPE (8)";
    QTest::newRow("ill") << "ill" << SIGILL << "Signal: SIGILL (4)";
    // An exception that escapes ends in std::terminate, which aborts, yet the cause line names the
    // exception and its message.
    QTest::newRow("escaping exception") << "throw" << SIGABRT << "Exception: std::runtime_error: escaped every handler";
}

void TestCrashCapture::deathLeavesOneReport()
{
    QFETCH(QString, how);
    QFETCH(int, signal);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    // The folder does not exist yet, so installing the capture has to create it.
    const QString folder = dir.filePath(QStringLiteral("reports"));

    QProcess program;
    program.start(QStringLiteral(QM_CRASHING_PROGRAM), {folder, how});
    QVERIFY(program.waitForStarted(30'000));
    // The pid is taken while the program runs; it is needed later for the file name and the first
    // line.
    const qint64 pid = program.processId();
    QVERIFY(program.waitForFinished(30'000));
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    // A crash exit whose code is the signal number shows the process still died by its own signal
    // after writing the report.
    QCOMPARE(program.exitCode(), signal);

    // Hidden files are counted as well, so exactly one file of any kind must be there.
    const QStringList reports = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(reports.size(), 1);
    static const QRegularExpression name(QStringLiteral("^Quillmarsh_\\d{4}-\\d\\d-\\d\\d-\\d{6}_(\\d+)\\.crash$"));
    const QRegularExpressionMatch named = name.match(reports.first());
    QVERIFY2(named.hasMatch(), qPrintable(reports.first()));
    // The number after the underscore is the crashed process's pid.
    QCOMPARE(named.captured(1).toLongLong(), pid);
    const QString path = QDir(folder).filePath(reports.first());
    // Only the owner may read and write the report.
    QCOMPARE(QFileInfo(path).permissions() & 0x0777, QFile::Permissions(0x0600));

    QFile report(path);
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(report.readAll()).split(QLatin1Char('\n'));
    report.close();
    QCOMPARE(lines.at(0), QStringLiteral("Process: Quillmarsh [%1]").arg(pid));
    QCOMPARE(lines.at(1), QStringLiteral("Version: 4.5.6 (Quillmarsh 4.5.6)"));
    // "Crashed: " is 9 characters long, followed by the 19-character date and time and then "
    // UTC".
    QDateTime crashed = QDateTime::fromString(lines.at(2).mid(9, 19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QVERIFY(lines.at(2).startsWith(QLatin1String("Crashed: ")) && lines.at(2).endsWith(QLatin1String(" UTC")));
    QVERIFY(crashed.isValid());
    // The parsed time is read as local time, so it is marked UTC before comparing.
    crashed.setTimeZone(QTimeZone::utc());
    // The time must be within ten minutes of now.
    QVERIFY(qAbs(crashed.secsTo(QDateTime::currentDateTimeUtc())) < 600);
    QCOMPARE(lines.at(3), cause);
    QCOMPARE(lines.at(4), QStringLiteral("Backtrace:"));
    // More than the five header lines, so at least one line follows "Backtrace:".
    QVERIFY(lines.size() > 6);
    // The header lines do not contain the helper's name, so it has to come from the later lines.
    QVERIFY2(lines.join(QLatin1Char('\n')).contains(QLatin1String("crashing_program")), qPrintable(lines.join(QLatin1Char('\n'))));

    // The next start offers it once, in the running version, and deletes it.
    const std::optional<QString> offered =
        CrashLogCheck::takeReportToOffer(folder, QStringLiteral("Quillmarsh"), QStringLiteral("4.5.6"), QDateTime::currentDateTime());
    // A report is offered when the name and version match the running program.
    QVERIFY(offered);
    QVERIFY(offered->startsWith(lines.at(0)));
    // Taking the report deletes its file.
    QVERIFY(!QFileInfo::exists(path));
    // A second call finds nothing to offer.
    QVERIFY(!CrashLogCheck::takeReportToOffer(folder, QStringLiteral("Quillmarsh"), QStringLiteral("4.5.6"),
                                              QDateTime::currentDateTime()));
}

// No GUI is needed; the test only starts processes and reads files.
QTEST_GUILESS_MAIN(TestCrashCapture)
#include "tst_crashcapture.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/NSTaskTVX.h"
#include "files/ThreadTVX.h"
#include "support/QueuedInput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// A worker whose body runs a tool that would sleep for a minute, once its
// owner has killed it or once started, as asked.
class ToolWorker : public ThreadTVX
{
public:
    explicit ToolWorker(bool runOnceKilled) : m_runOnceKilled(runOnceKilled) {}
    std::atomic<bool> started{false};
    std::atomic<bool> running{false};
    NSTaskTVX runner;

protected:
    void Run() override
    {
        started = true;
        while (m_runOnceKilled && !currentWorkerKilled())
            QThread::yieldCurrentThread();
        running = true;
        runner.setTimeLimit(60s);
        runner.Run(QStringLiteral("/bin/sleep"), {QStringLiteral("60")}, true);
    }

private:
    const bool m_runOnceKilled;
};

} // namespace

class TestProcessRunner : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The scripts are copied and made executable here, so the test does not
    // depend on the mode bits the checkout gave them.
    QString script(const QString &name)
    {
        const QString target = m_dir.filePath(name);
        if (!QFile::exists(target)) {
            QFile::copy(QStringLiteral(QM_TEST_DATA_DIR "/process/") + name, target);
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        return target;
    }

private Q_SLOTS:
    void outputAndExitCode_data()
    {
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");

        QTest::newRow("output, status 0") << "abc" << "" << 0 << "abc";
        QTest::newRow("only error, status 1") << "" << "bad thing" << 1 << "bad thing";
        QTest::newRow("only error, status 0 drops it") << "" << "warning" << 0 << "";
        QTest::newRow("both, status 2 keeps output") << "partial" << "failed" << 2 << "partial";
        QTest::newRow("non-ASCII output") << "Grüße" << "" << 0 << "Grüße";
    }
    void outputAndExitCode()
    {
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(int, status);
        QFETCH(QString, expected);

        NSTaskTVX runner;
        runner.Run(script(QStringLiteral("emit.sh")), {out, err, QString::number(status)}, true);
        QCOMPARE(runner.Result, expected);
        QCOMPARE(runner.ErrorCode, status);
        QVERIFY(!runner.HadError);

        QString output;
        QCOMPARE(NSTaskTVX::Run(script(QStringLiteral("emit.sh")), {out, err, QString::number(status)}, output, true),
                 status);
        QCOMPARE(output, expected);
    }

    void lineEndingsAreNormalisedOnlyWhenAsked()
    {
        QString output;
        QCOMPARE(NSTaskTVX::Run(QStringLiteral("/usr/bin/printf"), {QStringLiteral("a\\r\\nb\\rc\\n")}, output, true),
                 0);
        QCOMPARE(output, QStringLiteral("a\nb\nc\n"));
        NSTaskTVX::Run(QStringLiteral("/usr/bin/printf"), {QStringLiteral("a\\r\\nb")}, output, false);
        QCOMPARE(output, QStringLiteral("a\r\nb"));
        // Output in an 8-bit encoding is settled to text, not mangled.
        NSTaskTVX::Run(QStringLiteral("/usr/bin/printf"), {QStringLiteral("caf\\351")}, output, true);
        QCOMPARE(output, QStringLiteral("caf\u00e9"));
    }

    void argumentsReachTheToolUnchanged()
    {
        // No shell is involved: metacharacters and blanks arrive as written.
        QString output;
        NSTaskTVX::Run(QStringLiteral("/bin/echo"), {QStringLiteral("$HOME;"), QStringLiteral("a b"), QStringLiteral("`x`")},
                       output, true);
        QCOMPARE(output, QStringLiteral("$HOME; a b `x`\n"));
        NSTaskTVX::Run(QStringLiteral("/bin/echo"), {}, output, true);
        QCOMPARE(output, QStringLiteral("\n"));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("resultStart");
        QTest::addColumn<QString>("resultEnd");

        const QString missing = QStringLiteral("/no/such/tool");
        QTest::newRow("missing tool") << missing
                                      << QStringLiteral("Failed to execute the command was the tool was not found: ")
                                             + missing
                                      << missing;
        QTest::newRow("empty path") << QString() << QStringLiteral("Failed to execute the command was the tool was not found: ")
                                    << QStringLiteral(": ");
        // A file that exists but may not be run.
        QTest::newRow("not executable") << QStringLiteral(QM_TEST_DATA_DIR "/process/emit.sh") << QString()
                                        << QStringLiteral("\n\nFailedToStart");
        QTest::newRow("a folder") << QStringLiteral(QM_TEST_DATA_DIR) << QString() << QStringLiteral("\n\nFailedToStart");
    }
    void failures()
    {
        QFETCH(QString, tool);
        QFETCH(QString, resultStart);
        QFETCH(QString, resultEnd);

        NSTaskTVX runner;
        runner.Run(tool, {}, true);
        QVERIFY(runner.HadError);
        QCOMPARE(runner.ErrorCode, -1);
        QVERIFY2(runner.Result.startsWith(resultStart), qPrintable(runner.Result));
        QVERIFY2(runner.Result.endsWith(resultEnd), qPrintable(runner.Result));
        QVERIFY(runner.Result.size() > resultEnd.size());

        QString output;
        QCOMPARE(NSTaskTVX::Run(tool, {}, output, true), -1);
        QCOMPARE(output, runner.Result);
    }

    void aToolThatOutlivesTheLimitIsStopped()
    {
        NSTaskTVX runner;
        runner.setTimeLimit(200ms);
        runner.Run(QStringLiteral("/bin/sleep"), {QStringLiteral("30")}, true);
        QVERIFY(runner.HadError);
        QCOMPARE(runner.ErrorCode, -1);
        QVERIFY2(runner.Result.contains(QStringLiteral("/bin/sleep")), qPrintable(runner.Result));
    }

    void aSignalEndsTheRunWithItsNumber_data()
    {
        QTest::addColumn<QString>("signal");
        QTest::addColumn<int>("code");
        QTest::newRow("TERM") << "TERM" << 15;
        QTest::newRow("KILL") << "KILL" << 9;
    }
    void aSignalEndsTheRunWithItsNumber()
    {
        QFETCH(QString, signal);
        QFETCH(int, code);
        NSTaskTVX runner;
        runner.Run(script(QStringLiteral("killself.sh")), {signal}, true);
        QVERIFY(!runner.HadError);
        QCOMPARE(runner.ErrorCode, code);
    }

    // A kill ends the tool's wait at once, whether it came before the tool
    // started or while it runs; the tool goes with it.
    void aKilledWorkerStopsItsTool_data()
    {
        QTest::addColumn<bool>("killedFirst");
        QTest::newRow("killed before the tool starts") << true;
        QTest::newRow("killed while it runs") << false;
    }

    void aKilledWorkerStopsItsTool()
    {
        QFETCH(bool, killedFirst);
        ToolWorker worker(killedFirst);
        worker.start();
        QTRY_VERIFY(killedFirst ? worker.started : worker.running);
        worker.Kill();
        // Far less than the tool's minute and its time limit.
        QVERIFY(worker.wait(30000));
        QVERIFY(worker.runner.HadError);
        QCOMPARE(worker.runner.Result,
                 QStringLiteral("The tool was stopped because its work was cancelled: /bin/sleep"));
    }

    void theCallersTimersRunWhileItWaits()
    {
        bool fired = false;
        QTimer::singleShot(0, this, [&] { fired = true; });
        QString output;
        QCOMPARE(NSTaskTVX::Run(QStringLiteral("/bin/sleep"), {QStringLiteral("0.2")}, output, true), 0);
        QVERIFY(fired);
    }

    // A key pressed while the tool runs reaches the window once the run is
    // over, not from inside it, where its handler could close the window of
    // the waiting caller.
    void userInputWaitsForTheTool()
    {
        QueuedInput::KeyWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QByteArray fifo = QFile::encodeName(m_dir.filePath(QStringLiteral("go")));
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        // Open at both ends, so the line waits in the pipe for the tool,
        // however late it starts.
        const int pipe = ::open(fifo.constData(), O_RDWR);
        QVERIFY(pipe >= 0);
        ssize_t written = 0;
        QTimer::singleShot(0, this, [&] {
            QueuedInput::keyPress(&window, Qt::Key_A);
            // The tool ends only after this turn of the loop, the one that
            // would deliver the key.
            written = ::write(pipe, "\n", 1);
        });
        NSTaskTVX runner;
        runner.Run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("read line < \"$0\""),
                                               QFile::decodeName(fifo)}, true);
        const int keysWhileRunning = window.keys;
        ::close(pipe);
        QCOMPARE(written, ssize_t(1));
        QCOMPARE(runner.ErrorCode, 0);
        QCOMPARE(keysWhileRunning, 0);
        QTRY_COMPARE(window.keys, 1);
    }

    void runsOnAWorkerThread()
    {
        QString output;
        int code = -99;
        std::unique_ptr<QThread> worker(QThread::create(
            [&] { code = NSTaskTVX::Run(QStringLiteral("/bin/echo"), {QStringLiteral("from worker")}, output, true); }));
        worker->start();
        QVERIFY(worker->wait(30000));
        QCOMPARE(code, 0);
        QCOMPARE(output, QStringLiteral("from worker\n"));
    }
};

QTEST_MAIN(TestProcessRunner)
#include "tst_processrunner.moc"

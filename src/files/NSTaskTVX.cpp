// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/NSTaskTVX.h"

#include "core/UniversalExtension.h"
#include "files/ThreadTVX.h"
#include "platform/text/TaggedText.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

namespace {

// How the tool ended, before it is folded into one exit code.
constexpr int kReasonNormalExit = 0;
constexpr int kReasonUncaughtSignal = 2;

} // namespace

int NSTaskTVX::Run(const QString &toolPath, const QStringList &toolArgs, QString &output, bool normaliseText,
                   std::chrono::milliseconds timeLimit)
{
    NSTaskTVX runner;
    runner.setTimeLimit(timeLimit);
    runner.Run(toolPath, toolArgs, normaliseText);
    output = runner.Result;
    return runner.ErrorCode;
}

int NSTaskTVX::RunDiscardingOutput(const QString &toolPath, const QStringList &toolArgs, bool normaliseText,
                                   std::chrono::milliseconds timeLimit)
{
    QString ignored;
    return Run(toolPath, toolArgs, ignored, normaliseText, timeLimit);
}

void NSTaskTVX::fail(const QString &text)
{
    Result = text;
    HadError = true;
    ErrorCode = -1;
}

void NSTaskTVX::Run(const QString &toolPath, const QStringList &toolArgs, bool normaliseText)
{
    m_toolPath = toolPath;
    m_toolArgs = toolArgs;
    HadError = false;
    Result.clear();

    const QFileInfo tool(toolPath);
    if (toolPath.isEmpty() || !tool.exists()) {
        // A missing tool must never look like a tool that ran and succeeded.
        fail(QStringLiteral("Failed to execute the command was the tool was not found: ") + toolPath);
        return;
    }

    QProcess process;
    // The absolute path keeps QProcess from searching PATH for a bare name.
    process.setProgram(tool.absoluteFilePath());
    process.setArguments(toolArgs);
    // A tool that reads its standard input must see its end, not wait for us.
    process.setStandardInputFile(QProcess::nullDevice());

    // A local event loop instead of a blocking wait: the calling thread's
    // timers and queued calls keep being served while the tool runs, and
    // the windows are painted. The user's input waits until the tool has
    // ended: a click or a key must not run a handler inside this wait (one
    // that closes the window whose code is waiting here).
    QEventLoop loop;
    bool failedToStart = false;
    bool timedOut = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            failedToStart = true;
            loop.quit();
        }
    });
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    // On a worker, a kill must not wait for the tool: the window that
    // killed the worker waits for the thread before it closes. The kill
    // reaches the loop as a queued signal; one raised before the connection
    // is seen before the tool starts.
    bool killed = false;
    const auto giveUp = [&] {
        killed = true;
        loop.quit();
    };
    if (auto *worker = qobject_cast<ThreadTVX *>(QThread::currentThread()))
        QObject::connect(worker, &ThreadTVX::Killed, &loop, giveUp, Qt::QueuedConnection);
    // Launched from inside the loop, so a start failure reported at once
    // still ends a running loop.
    QTimer::singleShot(0, &loop, [&] {
        if (ThreadTVX::currentWorkerKilled()) {
            giveUp();
            return;
        }
        limit.start(m_timeLimit);
        process.start();
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    limit.stop();

    if (failedToStart) {
        fail(process.errorString() + kLineEnding + kLineEnding + QStringLiteral("FailedToStart"));
        return;
    }
    if (killed) {
        process.kill();
        process.waitForFinished();
        fail(QStringLiteral("The tool was stopped because its work was cancelled: ") + toolPath);
        return;
    }
    if (timedOut) {
        process.kill();
        process.waitForFinished();
        fail(QStringLiteral("The tool was stopped because it did not finish within %1 seconds: %2")
                 .arg(QString::number(double(m_timeLimit.count()) / 1000.0), toolPath));
        return;
    }

    Result = outputText(process.readAllStandardOutput(), normaliseText);
    const QString errorText = outputText(process.readAllStandardError(), normaliseText);

    const int reason = process.exitStatus() == QProcess::NormalExit ? kReasonNormalExit : kReasonUncaughtSignal;
    // After a crash QProcess reports the signal number as the exit code.
    ErrorCode = process.exitCode();
    if (ErrorCode == 0 && reason != kReasonNormalExit)
        ErrorCode = reason;
    if (ErrorCode != 0 && Result.isEmpty())
        Result = errorText;
}

QString NSTaskTVX::outputText(const QByteArray &bytes, bool normaliseText)
{
    if (!normaliseText)
        return TaggedText::untagged(bytes).toString();
    // Tools write in the locale's encoding, which need not be UTF-8.
    QString text = UniversalExtension::EnsureUTF8EncodingTVX(TaggedText::untagged(bytes));
    static const QRegularExpression lineEnding(QStringLiteral("\r\n|\r|\n"));
    return text.replace(lineEnding, kLineEnding);
}

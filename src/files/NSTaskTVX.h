// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

// Runs a command-line tool by its path with a list of arguments (never
// through a shell) and collects its standard output, its standard error and
// its exit code. The call returns when the tool has ended; meanwhile the
// calling thread's event loop keeps turning so its timers are served, but
// user input waits for the end of the call. A tool that outlives the time
// limit is killed and the run counts as failed; so is one whose ThreadTVX
// worker is killed meanwhile (ThreadTVX::Killed ends the wait).
//
// Outcome of a run:
//   tool ran, status 0                      Result = standard output, ErrorCode 0
//   tool ran, status != 0, output not empty Result = standard output, ErrorCode = status
//   tool ran, status != 0, output empty     Result = standard error,  ErrorCode = status
//   killed by a signal                      ErrorCode = the signal (2 when it reads as 0)
//   tool not found / cannot start / timeout Result = failure text, ErrorCode -1, HadError
class NSTaskTVX
{
public:
    static constexpr std::chrono::milliseconds kDefaultTimeLimit{60000};
    // The platform's standard line ending, which normalised output uses.
    static inline const QString kLineEnding = QStringLiteral("\n");

    NSTaskTVX() = default;
    NSTaskTVX(const NSTaskTVX &) = delete;
    NSTaskTVX &operator=(const NSTaskTVX &) = delete;

    // Runs the tool with a fresh runner; output receives Result, the return
    // value is ErrorCode.
    static int Run(const QString &toolPath, const QStringList &toolArgs, QString &output, bool normaliseText,
                   std::chrono::milliseconds timeLimit = kDefaultTimeLimit);
    // The same when the caller only wants the exit code.
    static int RunDiscardingOutput(const QString &toolPath, const QStringList &toolArgs, bool normaliseText,
                                   std::chrono::milliseconds timeLimit = kDefaultTimeLimit);

    // Runs the tool on this runner; the outcome is in Result, ErrorCode and
    // HadError. With normaliseText the output is made UTF-8 and every line
    // ending (CR, LF, CR LF) becomes kLineEnding.
    void Run(const QString &toolPath, const QStringList &toolArgs, bool normaliseText);

    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }
    std::chrono::milliseconds timeLimit() const { return m_timeLimit; }

    // The text the run produced (output, error output or a failure text).
    QString Result;
    // The tool could not be found, could not be started or was stopped.
    bool HadError = false;
    // The exit code of the run (see above); 0 on construction.
    int ErrorCode = 0;

    const QString &ToolPath() const { return m_toolPath; }
    const QStringList &ToolArgs() const { return m_toolArgs; }

    // Makes process output ready for use: UTF-8 and, when asked, the
    // platform's line endings.
    static QString outputText(const QByteArray &bytes, bool normaliseText);

private:
    void fail(const QString &text);

    QString m_toolPath;
    QStringList m_toolArgs;
    std::chrono::milliseconds m_timeLimit = kDefaultTimeLimit;
};

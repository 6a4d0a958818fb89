// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/CrashCapture.h"

#include "platform/system/NativeStack.h"
#include "platform/system/StateFolders.h"

#include <QDir>
#include <QFile>

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>

namespace {

// Everything the handler writes, prepared beforehand: a signal handler must
// not allocate.
constexpr size_t kTextSize = 4096;
// Filled by install() and only read in the handler, which then needs no allocation.
char folderText[kTextSize];
char nameText[256];
char versionLine[kTextSize];
// Set by the first report of the run. Later reports are suppressed until install() resets it.
volatile sig_atomic_t reportWritten = 0;
std::atomic<bool> installed{false};

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// A fixed-size line built without allocation.
struct Line
{
    char text[kTextSize];
    size_t length = 0;

    // Stops silently at kTextSize - 1 characters and always keeps the terminating zero.
    void add(const char *part)
    {
        while (*part && length + 1 < sizeof text)
            text[length++] = *part++;
        text[length] = '\0';
    }
    // Digits are collected least significant first, zero-padded to width, then appended in
    // reverse. For example, 7 with width 2 gives "07", and -5 with width 3 gives "-005". Computing
    // the magnitude as 0ULL minus the value also handles the most negative long long.
    void addNumber(long long value, int width = 0)
    {
        char digits[32];
        int count = 0;
        const bool negative = value < 0;
        unsigned long long magnitude = negative ? 0ULL - (unsigned long long)value : (unsigned long long)value;
        do {
            digits[count++] = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude && count < 30);
        while (count < width)
            digits[count++] = '0';
        if (negative)
            add("-");
        while (count > 0) {
            const char one[2] = {digits[--count], '\0'};
            add(one);
        }
    }
};

struct CivilTime
{
    long long year;
    int month, day, hour, minute, second;
};

// UTC fields of a time by arithmetic alone (gmtime is not safe in a signal
// handler).
CivilTime civil(time_t moment)
{
    // Converts to a civil date with years counted from March 1, so the leap day falls at a year's
    // end. For moment 0: days become 719468, era 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306,
    // monthIndex 10. That gives day 1, month 1 and year 369 + 1600 + 1 = 1970.
    long long seconds = moment;
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    // Times before 1970 have a negative remainder. Borrowing a day keeps the hour in 0 to 23.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    days += 719468;
    // Floor division, so negative day counts fall into the era before rather than rounding toward
    // zero.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    CivilTime time{};
    time.day = int(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    time.month = int(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    time.year = yearOfEra + era * 400 + (time.month <= 2 ? 1 : 0);
    time.hour = int(rest / 3600);
    time.minute = int(rest % 3600 / 60);
    time.second = int(rest % 60);
    return time;
}

// The file name uses "-" and "", giving "1970-01-01-000000". The Crashed line uses " " and ":",
// giving "1970-01-01 00:00:00".
void addDate(Line &line, const CivilTime &time, const char *between, const char *timeSeparator)
{
    line.addNumber(time.year, 4);
    line.add("-");
    line.addNumber(time.month, 2);
    line.add("-");
    line.addNumber(time.day, 2);
    line.add(between);
    line.addNumber(time.hour, 2);
    line.add(timeSeparator);
    line.addNumber(time.minute, 2);
    line.add(timeSeparator);
    line.addNumber(time.second, 2);
}

const char *signalName(int number)
{
    switch (number) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGABRT:
        return "SIGABRT";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    default:
        return "SIG?";
    }
}

// Partial writes continue from where they stopped, and EINTR is retried. Any other error, or a
// write of zero bytes, abandons the rest without a report.
void writeAll(int fd, const char *text, size_t length)
{
    while (length > 0) {
        const ssize_t written = write(fd, text, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        length -= size_t(written);
    }
}

// Writes the one report of the run; causeLine ends with its line end.
void writeReport(const Line &causeLine)
{
    // Whichever cause comes first writes the report. A second signal, or the abort after a
    // terminate report, returns here without writing.
    if (reportWritten)
        return;
    reportWritten = 1;
    // The handler's own calls can change errno. Restoring it leaves the interrupted code's value
    // unchanged.
    const int savedErrno = errno;
    const CivilTime now = civil(time(nullptr));
    const long long pid = getpid();

    Line path;
    path.add(folderText);
    path.add("/");
    path.add(nameText);
    path.add("_");
    addDate(path, now, "-", "");
    path.add("_");
    path.addNumber(pid);
    path.add(".crash");
    // O_EXCL never replaces an existing file. If a file of that name already exists, no report is
    // written.
    const int fd = open(path.text, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        Line header;
        header.add("Process: ");
        header.add(nameText);
        header.add(" [");
        header.addNumber(pid);
        header.add("]\n");
        writeAll(fd, header.text, header.length);
        writeAll(fd, versionLine, strlen(versionLine));
        Line crashed;
        crashed.add("Crashed: ");
        addDate(crashed, now, " ", ":");
        crashed.add(" UTC\n");
        writeAll(fd, crashed.text, crashed.length);
        writeAll(fd, causeLine.text, causeLine.length);
        // 11 is the length of "Backtrace:\n".
        writeAll(fd, "Backtrace:\n", 11);
        void *frames[NativeStack::kMaxFrames];
        const int count = backtrace(frames, NativeStack::kMaxFrames);
        // Writes the frames straight to the descriptor instead of building strings in memory.
        backtrace_symbols_fd(frames, count, fd);
        close(fd);
    }
    errno = savedErrno;
}

// Runs on the alternate stack when one was set up, and builds its cause line on the stack only.
void onSignal(int number, siginfo_t *, void *)
{
    Line cause;
    cause.add("Signal: ");
    cause.add(signalName(number));
    cause.add(" (");
    cause.addNumber(number);
    cause.add(")\n");
    writeReport(cause);
    // SA_RESETHAND has restored the default action; the signal is blocked
    // while this handler runs, so it strikes as soon as the handler returns.
    raise(number);
}

// Runs in normal context, so demangling and toUtf8 may allocate here. std::abort then raises
// SIGABRT. Its handler finds the report already written, so no second one appears.
[[noreturn]] void onTerminate()
{
    Line cause;
    cause.add("Exception: ");
    if (const std::type_info *type = abi::__cxa_current_exception_type()) {
        cause.add(NativeStack::demangle(type->name()).toUtf8().constData());
        // Rethrowing is the only way to reach what(). Exceptions not derived from std::exception
        // get just their type name.
        try {
            std::rethrow_exception(std::current_exception());
        } catch (const std::exception &error) {
            cause.add(": ");
            cause.add(error.what());
        } catch (...) {
        }
    } else {
        cause.add("std::terminate without an exception");
    }
    cause.add("\n");
    writeReport(cause);
    std::abort();
}

// Copies at most size - 1 bytes and always terminates, so a long path or name is cut short rather
// than overrunning the buffer.
void copyText(char *target, size_t size, const QByteArray &text)
{
    const size_t length = std::min(size - 1, size_t(text.size()));
    memcpy(target, text.constData(), length);
    target[length] = '\0';
}

} // namespace

namespace CrashCapture {

QString reportsFolder()
{
    return StateFolders::root() + QStringLiteral("/DiagnosticReports");
}

bool prepareFolder(const QString &folder)
{
    return StateFolders::preparePrivate(folder);
}

bool install(const QString &folder, const Identity &identity)
{
    if (!prepareFolder(folder))
        return false;
    // The absolute path keeps the report location independent of the working directory at crash
    // time, in the platform's file-name encoding.
    copyText(folderText, sizeof folderText, QFile::encodeName(QDir(folder).absolutePath()));
    QString name = identity.processName;
    // A "/" in the name would add a folder to the report path, so it becomes "_".
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    copyText(nameText, sizeof nameText, name.toUtf8());
    copyText(versionLine, sizeof versionLine,
             (QStringLiteral("Version: ") + identity.shortVersion + QStringLiteral(" (") + identity.longVersion
              + QStringLiteral(")\n"))
                 .toUtf8());

    // The first backtrace() loads the unwinder, which allocates: done here,
    // never first in the handler.
    void *frames[4];
    backtrace(frames, 4);

    // Allocated once and reused when install() runs again. sigaltstack applies to the calling
    // thread.
    static char *alternateStack = nullptr;
    // Whichever is larger: 64 KiB or four times SIGSTKSZ.
    const size_t stackSize = std::max<size_t>(64 * 1024, size_t(SIGSTKSZ) * 4);
    if (!alternateStack)
        alternateStack = static_cast<char *>(std::malloc(stackSize));
    // If the allocation failed, the handlers are still installed; SA_ONSTACK then has no alternate
    // stack to use.
    if (alternateStack) {
        stack_t stack{};
        stack.ss_sp = alternateStack;
        stack.ss_size = stackSize;
        sigaltstack(&stack, nullptr);
    }

    struct sigaction action{};
    action.sa_sigaction = &onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND puts the default action back on delivery, which lets the raise() in onSignal
    // end the process.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    for (int number : kSignals)
        sigaction(number, &action, nullptr);
    std::set_terminate(&onTerminate);
    // Reset so that a fresh install can write a new report.
    reportWritten = 0;
    installed = true;
    return true;
}

bool isInstalled()
{
    return installed;
}

} // namespace CrashCapture

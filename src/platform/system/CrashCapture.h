// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Catches the hard crashes that never reach the program's own error
// handling, and leaves a report of each for the next start to offer:
// SIGSEGV, SIGABRT, SIGBUS, SIGFPE and SIGILL, and an exception that escapes
// every handler (std::terminate).
//
// A report is the file "<name>_<yyyy-mm-dd-hhmmss>_<pid>.crash" (UTC) in the
// reports folder, mode 0600:
//   Process: <name> [<pid>]
//   Version: <short version> (<long version>)
//   Crashed: <yyyy-mm-dd hh:mm:ss> UTC
//   Signal: <SIGNAME> (<number>)      or  Exception: <type>: <what>
//   Backtrace:
//   <one frame a line, as backtrace_symbols_fd writes them>
// The signal handler runs on its own stack and does only what is safe in a
// signal handler (open, write, backtrace_symbols_fd, close); everything it
// writes is prepared by install(). It writes one report, then the signal
// takes its default course, so the process still dies by it. A terminating
// exception writes its report and aborts without a second one.
namespace CrashCapture {

// $XDG_STATE_HOME/com.tavrel.quillmarsh/DiagnosticReports (with
// ~/.local/state when the variable is not set).
QString reportsFolder();
// Makes the folder, private to the user (0700). False when it cannot.
bool prepareFolder(const QString &folder);

struct Identity
{
    QString processName; // the report's name prefix and its Process line
    QString shortVersion;
    QString longVersion;
};

// Prepares the folder and the texts and installs the handlers; again with
// other settings, it replaces them. False, with nothing installed, when the
// folder cannot be made.
bool install(const QString &folder, const Identity &identity);
bool isInstalled();

} // namespace CrashCapture

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>

// The crash reporter as the application shell calls it: the crash capture
// and a reserve of memory from start-up on, the modal crash reporter for an
// exception nobody handled, the report of a hard crash of the last run,
// and Contact Support.
namespace BugReporter {

// Reserves 1,048,576 bytes unless a block is held already, and installs the
// crash capture into the crash-reports folder.
void Initialize();
// The size of the reserve held (0 before Initialize and after a crash).
qsizetype ReservedBytes();

// Offers the newest report of a hard crash of this version, at most 14 days
// old, in the floating reporter; every report of the program is deleted on
// the way. Never shows an error.
void CrashLogCheck();
// A new Contact Support window.
void ShowInteractiveBugReporter();

// An exception nobody handled (exception may be nullptr): the first call of
// a run writes the crash text's exception lines to the system log, gives
// the reserve back and shows the crash text in the modal crash reporter;
// it returns when the user has closed it. Later calls return at once.
void HandleCrash(const QString &kind, const std::exception *exception);
// Whether HandleCrash has run in this run.
bool HasHandledCrash();

// Writes the line to the system log and returns it.
QString Log(const QString &line);
QString GetExceptionName(const std::exception &exception);

} // namespace BugReporter

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FolderItem.h"

#include <QString>

// The crash reporter as the application shell calls it. It keeps a reserve
// of memory for the moment a crash is reported, tells the user about a
// crash once per run, and leaves crash logs and the problem-report window
// to the crash-report windows.
namespace BugReporter {

// Reserves 1,048,576 bytes, unless a block is reserved already.
void Initialize();
// The size of the reserved block (0 before Initialize).
qsizetype ReservedBytes();

// Looks for crash logs of earlier runs. There are none to offer yet.
void CrashLogCheck();
// Opens the problem-report window; there is none yet.
void ShowInteractiveBugReporter();

// Reports an exception that nothing handled: the first call of a run frees
// the reserve, writes the exception's class and message to the system log
// and shows them in a modal message box; later calls do nothing. Returns
// when the box has been dismissed.
void HandleCrash(const QString &kind, const QString &exceptionClass, const QString &message,
                 const FolderItem &file, const QString &extra);
// Whether HandleCrash has reported a crash in this run.
bool HasHandledCrash();

} // namespace BugReporter

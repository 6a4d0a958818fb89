// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FWDate.h"
#include "reporting/core/SystemSnapshot.h"

#include <QString>

#include <optional>

// The system report that travels with problem reports: seven sections of
// "Label: value" lines (Basic, Version, Host, Executable, Hardware, Memory and
// Network Information), and in its detailed form this program's own journal
// entries and what a few fixed system tools say. The labels are the format
// the maker's service reads.
namespace SystemProfile {

// The brief text; no line end after its last line.
QString text(const SystemSnapshot &snapshot);
// The brief text, an empty line, "==> Detailed Information <==", then the
// journal block (when journal is not empty) and the tools' block (when
// tools is not empty).
QString detailedText(const SystemSnapshot &snapshot, const QString &journal, const QString &tools);

// The whole report of the running system. A journal that cannot be read
// is left out and written to the log only: the report goes without it.
QString GetSystemProfile(bool detailed, qint64 objectCount);

// "n/a" without a date; else the abbreviated date, a blank and the long time.
QString DateString(const std::optional<FWDate> &date);

// This program's own journal entries (never another program's, whose lines
// may hold their secrets); empty when there is no journal tool or nothing.
// A journal that cannot be read is written to the log.
QString journalEntries();
// "--> <command>" and its output for uname -a, lscpu, free -b, lsblk and
// /etc/os-release, each tool given 10 seconds; missing tools are skipped.
QString toolsOutput();

} // namespace SystemProfile

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The reports of hard crashes that CrashCapture left in earlier runs: the
// newest one of this program, when it is at most 14 days old and was written
// by the running version, is offered once; every report of this program is
// deleted in the course (the older ones unread), so none is offered twice.
// A report's date is its modification time.
namespace CrashLogCheck {

constexpr qint64 kAgeLimitSeconds = 1'209'600;

// The text of the report to offer, or nullopt. Files whose names begin
// with appName (letter case ignored) are this program's; folders, links and
// other programs' files are never touched.
std::optional<QString> takeReportToOffer(const QString &folder, const QString &appName, const QString &shortVersion,
                                         const QDateTime &now);

// The version a report names: after its first "Version: " up to the next
// one (or the end), trimmed, up to the first blank and the first line end.
// nullopt when the text has no "Version: ".
std::optional<QString> reportVersion(const QString &text);

} // namespace CrashLogCheck

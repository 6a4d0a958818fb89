// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <chrono>

// Files this program writes for the length of one operation and removes when
// it is done: a run that is killed or crashes half-way leaves them behind.
// Start-up clears them through a list of the places and names the program
// writes such files under, so a new kind takes one more entry.
namespace StaleFiles {

struct Place
{
    QString folder;
    // Matched against the whole name. The group named "mark", where it
    // matches, holds the maker's mark (TemporaryNames).
    QRegularExpression name;
    // Matching folders go with all they hold; otherwise only plain files.
    bool folders = false;
};

// The names of the program's temporary files ("TVXTemp-" and 20 characters
// of a-z and 0-9, with or without an extension).
QRegularExpression temporaryFileName();

// Removes what matches a place and was made by a process that has ended,
// whatever its age; a name without a mark goes once last changed more than
// maxAge before now. Left alone: what a running process made (this one or
// another copy of the program), a name without a mark that is younger (an
// operation may still be writing it), names that do not match, symbolic
// links, and what another user owns. Answers the number of entries removed.
int remove(const QList<Place> &places, std::chrono::seconds maxAge = std::chrono::hours(24),
           const QDateTime &now = QDateTime::currentDateTimeUtc());

} // namespace StaleFiles

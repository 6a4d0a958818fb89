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
    // Matched against the whole name.
    QRegularExpression name;
    // Matching folders go with all they hold; otherwise only plain files.
    bool folders = false;
};

// The names of the program's temporary files ("TVXTemp-" and 20 random
// characters, with or without an extension).
QRegularExpression temporaryFileName();

// Removes what matches a place and was last changed more than maxAge before
// now. Left alone: anything younger (an operation of a running copy may still
// be writing it), names that do not match, symbolic links, and what another
// user owns. Answers the number of entries removed.
int remove(const QList<Place> &places, std::chrono::seconds maxAge = std::chrono::hours(24),
           const QDateTime &now = QDateTime::currentDateTimeUtc());

} // namespace StaleFiles

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The names of the program's temporary files and folders tell which process
// made them: a mark of the maker's process id and start time, where the
// random part of the name begins. A start of the program then removes what
// a process that has ended left behind, however young, and never what a
// running one (this or another copy of the program) may still be writing or
// showing.
//
// A mark rather than a lock held on the file: a preview page, a partial
// download written by the network layer and a preview folder outlive any
// one descriptor of ours, and a name needs nothing kept open. The start time
// tells a process apart from a later one that was given the same id.
namespace TemporaryNames {

// Base-36 characters (a-z, 0-9): the process id, its start time and a check
// of both that also depends on the process-id namespace, so a name made in
// another namespace (a container sharing the folder), or a wholly random
// name of an older version of the program, is seldom taken for a mark.
constexpr qsizetype kMarkLength = 15;

// This process's mark; empty when the system does not tell its start time,
// the names then being as random as before.
QString processMark();

enum class Maker {
    Running, // the process that made the mark still runs
    Ended,   // it has ended: what it left is of no use to anyone
    Unknown, // not a mark of this system: the caller goes by age
};

// Who made the mark at the start of name (only its first kMarkLength
// characters are read).
Maker makerOf(QStringView name);

// A regular expression of a mark, in the group named "mark".
QString markPattern();

// A template for QTemporaryFile and QTemporaryDir: path (the folder and the
// start of the name), this process's mark, and the six characters Qt fills
// in.
QString qtTemplate(const QString &path);
// A regular expression of the names qtTemplate gives after prefix, with or
// without a mark (names made before they carried one).
QString qtNamePattern(const QString &prefix);

// The mark of a process given its id and start time, empty when they do
// not fit in a mark.
QString markFor(qint64 processId, quint64 startTime);

// A running process's start time, in clock ticks since the system started
// (field 22 of /proc/<pid>/stat); none when it has ended or is a zombie.
std::optional<quint64> startTimeOf(qint64 processId);

} // namespace TemporaryNames

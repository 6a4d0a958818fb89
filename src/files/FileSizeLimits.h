// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filesystem/FolderItem.h"

#include <QString>

#include <functional>

// Whether a file the program reads whole fits in the memory left. A list or
// a document takes several times its file's size once read; one beyond what
// the machine can hold would end the program, with every open window's
// unsaved work, instead of being refused before its first byte is read.
namespace FileSizeLimits {

// How many times its file's size a file takes in memory at the peak of its
// reading, rounded up from what reading 200,000 records takes: the rows of a
// CSV or delimited text (the text, its UTF-8 copy and every row's fields;
// 5.4 times a 25 MB file), and a list file or message document (the
// parser's buffer and tree, then the lists built from it; 3.7 times a 99 MB
// file).
constexpr double kDelimitedTextExpansion = 5.5;
constexpr double kListDocumentExpansion = 4.0;

// Where the figures of the memory left are read: the system's own files
// and this process's limits, or a test's copies of them.
struct MemorySources
{
    // meminfo, self/status and self/cgroup below it.
    QString proc = QStringLiteral("/proc");
    // The control-group file system: version 2 here, version 1's memory
    // controller in its folder "memory".
    QString cgroups = QStringLiteral("/sys/fs/cgroup");
    // The soft limits RLIMIT_AS and RLIMIT_DATA in bytes; -1 for none.
    qint64 addressSpaceLimit = -1;
    qint64 dataLimit = -1;
    // What there is when meminfo tells no MemAvailable; -1 when unknown.
    qint64 freeWithoutEstimate = -1;

    // The system's, with this process's limits.
    static MemorySources system();
};

// The memory the program can still take, in bytes: the smallest of the
// kernel's estimate of what is available without swapping (MemAvailable),
// the room the process's own limits leave (RLIMIT_AS less its address space,
// RLIMIT_DATA less its data), and the room the limits of its control group
// and the groups above it leave (version 1 and 2); -1 when the system tells
// none of them.
qint64 availableMemory();
qint64 availableMemory(const MemorySources &sources);

// Tests stand in their own figure (an empty probe: the system's). Returns
// the previous probe.
using MemoryProbe = std::function<qint64()>;
MemoryProbe setMemoryProbe(MemoryProbe probe);

// Empty when the file, taking expansion times its size once read, fits in
// the memory available (or either is unknown); else the text that refuses it,
// naming the file, what it would need and what there is.
QString memoryRefusal(const FolderItem &file, double expansion);

// What an action that ran out of memory part-way tells, when the check
// above let its file through (another program took the memory meanwhile,
// or the file takes more than its size said): what was not done, and the
// system's words for the lack of memory. Whatever the action was to change
// is as it was: the reader's half-made result is let go as the error
// unwinds it, and a half-written file goes with its SafeReplacement.
QString outOfMemoryText(const QString &notDone);
// "The file "NAME" could not be read; nothing has been changed." and
// the rest: for a document opened, a file imported.
QString readOutOfMemoryText(const FolderItem &file);
// "The file "NAME" could not be written; it has been left as it was." and
// the rest: for a document saved, a file exported.
QString writeOutOfMemoryText(const FolderItem &file);

} // namespace FileSizeLimits

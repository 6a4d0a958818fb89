// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Plain system calls where a failure must be told by its errno, which Qt's
// file classes do not hand out. Each answers 0 or the errno of the failure.
namespace PosixFiles {

// Writes all of data to an open descriptor, going on after interruptions.
int writeAll(int descriptor, const char *data, qint64 size);
// Replaces the content of the file at path (created private to its owner
// when missing) by data and closes it. A symbolic link at path is refused.
int writeWholeFile(const QString &path, const QByteArray &data);
// Syncs the folder at path, so the names it holds reach the disk; a file
// system that cannot sync a folder (EINVAL) counts as done.
int syncFolder(const QString &path);
// The same, the path as the system holds it.
int syncFolder(const QByteArray &path);

// A write beyond the user's file-size limit (RLIMIT_FSIZE) would otherwise
// end the process by SIGXFSZ, with every unsaved document; ignored, the
// write fails with EFBIG and the save reports it. Called once at start-up.
void ignoreFileSizeLimitSignal();

} // namespace PosixFiles

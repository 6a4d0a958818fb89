// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// Records the program's syncs and renames, for the tests of what must reach
// the disk and in which order, and fails the syncs of a file or folder on
// request, as a failing disk would. Linked into a test program, it stands in
// for fsync, fdatasync and rename (each still does its work, but a sync told
// to fail), so it sees the calls of the code under test whatever thread
// makes them.
namespace SyncRecorder {

struct Call
{
    // "fsync", "fdatasync" or "rename".
    QString what;
    // The file or folder synced (its descriptor's path), the new name.
    QString path;
    bool onMainThread = false;
};

// Forgets what was recorded so far.
void clear();
QList<Call> calls();
// How many syncs of the path were recorded.
int syncsOf(const QString &path);
// From now on every sync of the file or folder at that path (its canonical
// path) fails with the errno, without syncing; an empty path ends that.
void failSyncsOf(const QString &path, int errorNumber);

} // namespace SyncRecorder

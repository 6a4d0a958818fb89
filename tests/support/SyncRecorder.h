// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// Records the program's syncs and renames, for the tests of what must reach
// the disk and in which order. Linked into a test program, it stands in for
// fsync, fdatasync and rename (each still does its work), so it sees the
// calls of the code under test whatever thread makes them.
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

} // namespace SyncRecorder

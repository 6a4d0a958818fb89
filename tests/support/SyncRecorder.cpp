// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/SyncRecorder.h"

#include <QFile>
#include <QFileInfo>

#include <mutex>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>

namespace {

// The one lock over the recorded calls and the chosen failure; the interposed syncs and the test's
// own calls all take it, since syncs can come from any thread. As a function-local static it is
// built on first use, even when a sync runs during another file's static initialisation.
std::mutex &guard()
{
    static std::mutex mutex;
    return mutex;
}

QList<SyncRecorder::Call> &recorded()
{
    static QList<SyncRecorder::Call> calls;
    return calls;
}

struct Failing
{
    QString path;
    int errorNumber = 0;
};

Failing &failing()
{
    static Failing chosen;
    return chosen;
}

void record(const char *what, const QString &path)
{
    // gettid equals getpid only on the process's first thread, so onMainThread marks the calls
    // made by the thread that started the process.
    const bool main = ::gettid() == ::getpid();
    const std::lock_guard lock(guard());
    recorded().append({QString::fromLatin1(what), path, main});
}

// The errno the sync of the path is to fail with; 0 when it is to sync.
int failureFor(const QString &path)
{
    const std::lock_guard lock(guard());
    // An empty chosen path matches nothing, so every sync goes through until failSyncsOf picks a
    // path.
    return !failing().path.isEmpty() && failing().path == path ? failing().errorNumber : 0;
}

QString pathOf(int descriptor)
{
    char target[PATH_MAX];
    // The kernel's link gives the file's resolved absolute path, the form that failSyncsOf's
    // canonical path and syncsOf's comparison expect.
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(descriptor);
    const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
    // readlink writes no terminator, so only length bytes are taken; a descriptor with no link
    // gives an empty path.
    return length > 0 ? QFile::decodeName(QByteArray(target, int(length))) : QString();
}

template<typename Function> Function real(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

template<typename Sync> int syncUnlessFailing(const char *what, int descriptor, Sync sync)
{
    const QString path = pathOf(descriptor);
    // The sync is recorded before the failure check, so a sync told to fail still shows in
    // calls().
    record(what, path);
    if (const int error = failureFor(path)) {
        errno = error;
        return -1;
    }
    return sync(descriptor);
}

} // namespace

extern "C" int fsync(int descriptor)
{
    static const auto next = real<int (*)(int)>("fsync");
    return syncUnlessFailing("fsync", descriptor, next);
}

extern "C" int fdatasync(int descriptor)
{
    static const auto next = real<int (*)(int)>("fdatasync");
    return syncUnlessFailing("fdatasync", descriptor, next);
}

extern "C" int rename(const char *from, const char *to)
{
    static const auto next = real<int (*)(const char *, const char *)>("rename");
    const int result = next(from, to);
    // Only a rename that succeeded is recorded; its new name is made absolute against the current
    // folder but not canonical.
    if (result == 0)
        record("rename", QFileInfo(QFile::decodeName(to)).absoluteFilePath());
    return result;
}

namespace SyncRecorder {

void clear()
{
    const std::lock_guard lock(guard());
    recorded().clear();
}

QList<Call> calls()
{
    const std::lock_guard lock(guard());
    // Returns a copy taken under the lock, so the caller can go through it while other threads
    // keep recording.
    return recorded();
}

void failSyncsOf(const QString &path, int errorNumber)
{
    // A path that does not exist gives an empty canonical path, which, like an empty path, ends
    // the failing.
    const QString canonical = path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
    const std::lock_guard lock(guard());
    failing() = {canonical, errorNumber};
}

int syncsOf(const QString &path)
{
    int count = 0;
    for (const Call &call : calls()) {
        // Counts fsync and fdatasync alike; the path must match exactly, as /proc reports it.
        if (call.what != QLatin1String("rename") && call.path == path)
            ++count;
    }
    return count;
}

} // namespace SyncRecorder

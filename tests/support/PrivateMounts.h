// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

// Real file-system failures for tests: a full disk, a read-only disk, a limit
// on file sizes. Each case runs in a child process of its own, which may
// mount small file systems in a mount namespace nobody else sees (a user
// namespace first when the test does not run as root), so neither the test
// process nor the machine is changed.
namespace PrivateMounts {

struct ChildResult
{
    // What the child's body answered.
    QByteArray output;
    // Set when the child ended by a signal (e.g. SIGXFSZ).
    int signal = 0;
    int exitCode = -1;
};

// The answer of a body that could not set up its case; the test skips.
inline QByteArray skipMarker() { return QByteArrayLiteral("skip: no private mounts on this system"); }

namespace detail {

// Everything a pipe gives until its writers have closed it.
inline QByteArray readToEnd(int descriptor)
{
    QByteArray output;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        output.append(buffer, got);
    }
    return output;
}

// Waits for the child and notes how it ended.
inline void reap(pid_t child, ChildResult &result)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    else if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
}

} // namespace detail

// Runs body in a forked child and hands back what it answered.
inline ChildResult runInChild(const std::function<QByteArray()> &body)
{
    ChildResult result;
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return result;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        const QByteArray answer = body();
        qsizetype written = 0;
        while (written < answer.size()) {
            const ssize_t step = ::write(pipeEnds[1], answer.constData() + written, size_t(answer.size() - written));
            if (step <= 0)
                break;
            written += step;
        }
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    result.output = detail::readToEnd(pipeEnds[0]);
    ::close(pipeEnds[0]);
    detail::reap(child, result);
    return result;
}

namespace detail {
inline bool writeText(const char *path, const QByteArray &text)
{
    const int descriptor = ::open(path, O_WRONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool ok = ::write(descriptor, text.constData(), size_t(text.size())) == text.size();
    ::close(descriptor);
    return ok;
}
} // namespace detail

// In the child: a mount namespace of its own whose mounts do not reach the
// rest of the system. False when the system allows none.
inline bool enterOwnMountNamespace()
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid == 0) {
        if (::unshare(CLONE_NEWNS) != 0)
            return false;
    } else {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        detail::writeText("/proc/self/setgroups", "deny");
        if (!detail::writeText("/proc/self/uid_map", QByteArray("0 ") + QByteArray::number(uid) + " 1")
            || !detail::writeText("/proc/self/gid_map", QByteArray("0 ") + QByteArray::number(gid) + " 1"))
            return false;
    }
    return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// A memory file system over path, of the given size (and number of files,
// when inodes > 0).
inline bool mountTmpfs(const QString &path, qint64 bytes, int inodes = 0)
{
    QByteArray options = "size=" + QByteArray::number(bytes);
    if (inodes > 0)
        options += ",nr_inodes=" + QByteArray::number(inodes);
    return ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, options.constData()) == 0;
}

inline bool remountReadOnly(const QString &path)
{
    return ::mount(nullptr, QFile::encodeName(path).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

} // namespace PrivateMounts

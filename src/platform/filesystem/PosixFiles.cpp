// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filesystem/PosixFiles.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace PosixFiles {

int writeAll(int descriptor, const char *data, qint64 size)
{
    while (size > 0) {
        // A write may take fewer bytes than asked: with 100 to write and 60 written, the loop goes
        // on with the remaining 40.
        const ssize_t written = ::write(descriptor, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        size -= written;
    }
    return 0;
}

int writeWholeFile(const QString &path, const QByteArray &data)
{
    // O_TRUNC empties an existing file first; 0600 applies only when the file is created.
    const int descriptor = ::open(QFile::encodeName(path).constData(),
                                  O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return errno;
    int result = writeAll(descriptor, data.constData(), data.size());
    // The descriptor is closed even after a failed write; close's errno is kept only when writing
    // succeeded, so the first failure is the one answered.
    if (::close(descriptor) != 0 && result == 0)
        result = errno;
    return result;
}

int syncFolder(const QString &path)
{
    return syncFolder(QFile::encodeName(path));
}

int syncFolder(const QByteArray &path)
{
    const int descriptor = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    // errno is read before close, which could otherwise replace it; close's own outcome is not
    // looked at.
    const int result = ::fsync(descriptor) != 0 && errno != EINVAL ? errno : 0;
    ::close(descriptor);
    return result;
}

void ignoreFileSizeLimitSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace PosixFiles

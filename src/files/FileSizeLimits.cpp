// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FileSizeLimits.h"

#include "platform/filesystem/FileErrors.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <limits>

#include <sys/resource.h>
#include <unistd.h>

namespace FileSizeLimits {

namespace {

MemoryProbe &memoryProbe()
{
    static MemoryProbe probe;
    return probe;
}

// A number in a small system file: the value of the line starting with key
// (in kibibytes, as /proc/meminfo gives them), or the whole content when key
// is empty. -1 when absent or not a number ("max").
qint64 readNumber(const QString &path, const QByteArray &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray content = file.read(64 * 1024);
    if (key.isEmpty()) {
        bool ok = false;
        const qint64 value = content.trimmed().toLongLong(&ok);
        return ok ? value : -1;
    }
    for (const QByteArray &line : content.split('\n')) {
        if (!line.startsWith(key))
            continue;
        bool ok = false;
        const qint64 kibibytes = line.mid(key.size()).trimmed().split(' ').value(0).toLongLong(&ok);
        return ok ? kibibytes * 1024 : -1;
    }
    return -1;
}

// A figure in bytes of a control group's memory.stat ("key value" lines);
// 0 when absent.
qint64 statBytes(const QString &path, const QByteArray &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : file.read(64 * 1024).split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 2 && fields.at(0) == key) {
            bool ok = false;
            const qint64 value = fields.at(1).trimmed().toLongLong(&ok);
            return ok && value > 0 ? value : 0;
        }
    }
    return 0;
}

// The smaller of two figures, -1 standing for an unknown one.
qint64 smaller(qint64 a, qint64 b)
{
    if (a < 0)
        return b;
    return b < 0 ? a : qMin(a, b);
}

// What a limit leaves once used is taken; the limit itself when the use is
// unknown; -1 without a limit.
qint64 roomLeft(qint64 limit, qint64 used)
{
    if (limit < 0)
        return -1;
    return used < 0 ? limit : qMax<qint64>(0, limit - used);
}

// The room the group at path and every group above it leave in the
// hierarchy mounted at root. A group's limit binds all it holds, so a
// container's or a user slice's limit counts as much as the process's own
// group's; a folder that is not there (a path of another namespace's view)
// tells nothing, and the root, at the end, tells what a container's own
// view of the hierarchy has.
// A group's usage counts the file cache it holds too; the part not recently
// used (inactiveFileKey in memory.stat) the kernel takes back before it
// refuses memory, so after much reading a group near its limit still has it.
qint64 groupRoom(const QString &root, QString path, const QString &limitFile, const QString &usageFile,
                 const QByteArray &inactiveFileKey)
{
    qint64 room = -1;
    for (;;) {
        const QString folder = root + path + QLatin1Char('/');
        qint64 used = readNumber(folder + usageFile, {});
        if (used > 0)
            used = qMax<qint64>(0, used - statBytes(folder + QStringLiteral("memory.stat"), inactiveFileKey));
        room = smaller(room, roomLeft(readNumber(folder + limitFile, {}), used));
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            return room;
        path.truncate(slash);
    }
}

// The room of the process's own control groups: version 2 ("0::/path") and
// version 1's memory controller ("N:...,memory,...:/path").
qint64 controlGroupRoom(const MemorySources &sources)
{
    QFile file(sources.proc + QStringLiteral("/self/cgroup"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    qint64 room = -1;
    for (const QByteArray &line : file.read(64 * 1024).split('\n')) {
        const qsizetype first = line.indexOf(':');
        const qsizetype second = line.indexOf(':', first + 1);
        if (first < 0 || second < 0)
            continue;
        QString path = QString::fromUtf8(line.mid(second + 1));
        // Paths are the kernel's, but nothing below may step out of the
        // hierarchy's folder.
        if (!path.startsWith(QLatin1Char('/')) || path.contains(QLatin1String("/..")))
            continue;
        if (path.endsWith(QLatin1Char('/')))
            path.chop(1);
        const QByteArray controllers = line.mid(first + 1, second - first - 1);
        if (line.startsWith("0:") && controllers.isEmpty()) {
            room = smaller(room, groupRoom(sources.cgroups, path, QStringLiteral("memory.max"),
                                           QStringLiteral("memory.current"), QByteArrayLiteral("inactive_file")));
        } else if (controllers.split(',').contains("memory")) {
            room = smaller(room, groupRoom(sources.cgroups + QStringLiteral("/memory"), path,
                                           QStringLiteral("memory.limit_in_bytes"),
                                           QStringLiteral("memory.usage_in_bytes"),
                                           QByteArrayLiteral("total_inactive_file")));
        }
    }
    return room;
}

qint64 softLimit(int resource)
{
    rlimit limit = {};
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return -1;
    return limit.rlim_cur > rlim_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                        : qint64(limit.rlim_cur);
}

QString sizeText(double bytes)
{
    return FolderItemExtension::FormatFileSize(bytes, 0, true);
}

} // namespace

MemorySources MemorySources::system()
{
    MemorySources sources;
    sources.addressSpaceLimit = softLimit(RLIMIT_AS);
    sources.dataLimit = softLimit(RLIMIT_DATA);
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        sources.freeWithoutEstimate = qint64(pages) * pageSize;
    return sources;
}

qint64 availableMemory(const MemorySources &sources)
{
    qint64 available = readNumber(sources.proc + QStringLiteral("/meminfo"), "MemAvailable:");
    if (available < 0)
        available = sources.freeWithoutEstimate;
    // A process may be held to less than the machine has: by its own
    // limits (ulimit -v, -d), whose room is what it has not yet taken,
    // and by its control groups (a container, a user's slice, a service).
    const QString status = sources.proc + QStringLiteral("/self/status");
    available = smaller(available, roomLeft(sources.addressSpaceLimit, readNumber(status, "VmSize:")));
    available = smaller(available, roomLeft(sources.dataLimit, readNumber(status, "VmData:")));
    return smaller(available, controlGroupRoom(sources));
}

qint64 availableMemory()
{
    const MemoryProbe &probe = memoryProbe();
    return probe ? probe() : availableMemory(MemorySources::system());
}

MemoryProbe setMemoryProbe(MemoryProbe probe)
{
    return std::exchange(memoryProbe(), std::move(probe));
}

QString memoryRefusal(const FolderItem &file, double expansion)
{
    if (file.isNull())
        return {};
    const QFileInfo info(file.path());
    if (!info.isFile())
        return {};
    const double needed = double(info.size()) * expansion;
    const qint64 available = availableMemory();
    if (available < 0 || needed <= double(available))
        return {};
    return QStringLiteral("The file \"%1\" is too large to be read with the memory this computer has available.\n\n"
                          "Reading its %2 would take about %3 of memory, but only %4 is free. Please split it "
                          "into smaller files, or close other programs and try again.")
        .arg(file.displayName(), sizeText(double(info.size())), sizeText(needed), sizeText(double(available)));
}

QString outOfMemoryText(const QString &notDone)
{
    return notDone + QStringLiteral("\n\n") + FolderItemExtension::FileErrorText(ENOMEM)
        + QStringLiteral("\n\nPlease close other programs and try again.");
}

QString readOutOfMemoryText(const FolderItem &file)
{
    return outOfMemoryText(
        QStringLiteral("The file \"%1\" could not be read; nothing has been changed.").arg(file.displayName()));
}

QString writeOutOfMemoryText(const FolderItem &file)
{
    return outOfMemoryText(
        QStringLiteral("The file \"%1\" could not be written; it has been left as it was.").arg(file.displayName()));
}

} // namespace FileSizeLimits

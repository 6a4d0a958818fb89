// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FileSizeLimits.h"

#include "platform/filesystem/FileErrors.h"

#include <QFile>
#include <QFileInfo>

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

qint64 systemAvailableMemory()
{
    qint64 available = readNumber(QStringLiteral("/proc/meminfo"), "MemAvailable:");
    if (available < 0) {
        const long pages = ::sysconf(_SC_AVPHYS_PAGES);
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        if (pages > 0 && pageSize > 0)
            available = qint64(pages) * pageSize;
    }
    // A container or a user's slice may allow less than the machine has.
    const qint64 limit = readNumber(QStringLiteral("/sys/fs/cgroup/memory.max"), {});
    const qint64 used = readNumber(QStringLiteral("/sys/fs/cgroup/memory.current"), {});
    if (limit > 0 && used >= 0) {
        const qint64 left = qMax<qint64>(0, limit - used);
        available = available < 0 ? left : qMin(available, left);
    }
    return available;
}

QString sizeText(double bytes)
{
    return FolderItemExtension::FormatFileSize(bytes, 0, true);
}

} // namespace

qint64 availableMemory()
{
    const MemoryProbe &probe = memoryProbe();
    return probe ? probe() : systemAvailableMemory();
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

} // namespace FileSizeLimits

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/SystemInformation.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <elf.h>
#include <link.h>
#include <unistd.h>

namespace SystemInformation {

namespace {

// "Key:   1234 kB" lines; the value in bytes when the unit is kB.
qint64 fieldBytes(const QString &text, QStringView key)
{
    // Built once. MultilineOption makes ^ and $ match at each line, and a line must be only key,
    // number and optional kB; the parentheses in the key class let "Active(anon)" be a key of its
    // own.
    static const QRegularExpression linePattern(QStringLiteral("^([A-Za-z0-9_()]+):\\s*(\\d+)\\s*(kB)?\\s*$"),
                                                QRegularExpression::MultilineOption);
    auto lines = linePattern.globalMatch(text);
    while (lines.hasNext()) {
        const QRegularExpressionMatch line = lines.next();
        // The whole key is compared, so "Active" does not match "Active(anon)"; the first matching
        // line wins.
        if (line.capturedView(1) == key) {
            const qint64 value = line.capturedView(2).toLongLong();
            // "MemTotal: 16384 kB" gives 16384 * 1024 = 16777216; a line without kB gives the
            // number as it is.
            return line.capturedView(3).isEmpty() ? value : value * 1024;
        }
    }
    // A key that is absent or malformed gives 0, the same as an unreadable file.
    return 0;
}

} // namespace

MemoryInfo parseMemInfo(const QString &text)
{
    MemoryInfo info;
    info.total = fieldBytes(text, u"MemTotal");
    info.available = fieldBytes(text, u"MemAvailable");
    info.free = fieldBytes(text, u"MemFree");
    info.active = fieldBytes(text, u"Active");
    info.inactive = fieldBytes(text, u"Inactive");
    info.swapTotal = fieldBytes(text, u"SwapTotal");
    info.unevictable = fieldBytes(text, u"Unevictable");
    info.sUnreclaim = fieldBytes(text, u"SUnreclaim");
    info.kernelStack = fieldBytes(text, u"KernelStack");
    info.pageTables = fieldBytes(text, u"PageTables");
    return info;
}

qint64 pages(qint64 bytes, qint64 pageSize)
{
    // A page size of zero or less, as from a failed sysconf, gives 0 instead of dividing by it;
    // 10000 bytes with 4096-byte pages give 2.
    return pageSize > 0 ? bytes / pageSize : 0;
}

QString parseCpuModel(const QString &text)
{
    static const QRegularExpression modelPattern(QStringLiteral("^model name\\s*:\\s*(.*)$"),
                                                 QRegularExpression::MultilineOption);
    // Only the first match is taken; without one, captured() is empty.
    return modelPattern.match(text).captured(1).trimmed();
}

ProcessMemory parseProcessStatus(const QString &text)
{
    return ProcessMemory{fieldBytes(text, u"VmRSS"), fieldBytes(text, u"VmSize")};
}

QString parseValueFile(const QString &text)
{
    // Text without a newline is its own first line; empty text gives an empty value.
    return text.section(QLatin1Char('\n'), 0, 0).trimmed();
}

QString readTextFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives empty text, which the parsers turn into zeros or empty
    // values.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The files of /proc report no size, so they are read to their end.
    return QString::fromUtf8(file.readAll());
}

MemoryInfo memoryInfo()
{
    return parseMemInfo(readTextFile(QStringLiteral("/proc/meminfo")));
}

QString cpuModel()
{
    return parseCpuModel(readTextFile(QStringLiteral("/proc/cpuinfo")));
}

ProcessMemory processMemory()
{
    return parseProcessStatus(readTextFile(QStringLiteral("/proc/self/status")));
}

QString machineId()
{
    return parseValueFile(readTextFile(QStringLiteral("/etc/machine-id")));
}

QString productName()
{
    return parseValueFile(readTextFile(QStringLiteral("/sys/class/dmi/id/product_name")));
}

QString productUuid()
{
    return parseValueFile(readTextFile(QStringLiteral("/sys/class/dmi/id/product_uuid")));
}

qint64 pageSize()
{
    // sysconf answers -1 when the value is unknown; pages() then counts 0.
    return qint64(sysconf(_SC_PAGESIZE));
}

int processorCount()
{
    return int(sysconf(_SC_NPROCESSORS_ONLN));
}

QString executablePath()
{
    // Returning before the static is initialised means a later call, once the application exists,
    // still works out the path.
    if (!QCoreApplication::instance())
        return {};
    // Once, as Qt does: a relative first argument is taken from the folder
    // the program started in.
    static const QString path = [] {
        const QString running = QCoreApplication::applicationFilePath();
        const QString loader = dynamicLoader();
        // Canonical paths are compared, so a symbolic link to the loader still counts as started
        // through it.
        if (loader.isEmpty() || QFileInfo(running).canonicalFilePath() != QFileInfo(loader).canonicalFilePath())
            return running;
        // The loader has made the program's path the first argument.
        const QFileInfo program(QCoreApplication::arguments().value(0));
        // A first argument that is not an existing file leaves Qt's own answer in place.
        return program.isFile() ? program.absoluteFilePath() : running;
    }();
    return path;
}

QString executableFolder()
{
    const QString path = executablePath();
    // An empty path gives an empty folder instead of the absolute path of an empty file name.
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

QString dynamicLoader()
{
    QString loader;
    // dl_iterate_phdr visits the loaded objects with the main program first; returning 1 stops
    // after that one.
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *found) {
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
                // PT_INTERP holds the loader's path as a NUL-terminated string at the object's
                // load address plus the segment's address; without that segment the result stays
                // empty.
                if (info->dlpi_phdr[i].p_type == PT_INTERP) {
                    *static_cast<QString *>(found) = QString::fromLocal8Bit(
                        reinterpret_cast<const char *>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr));
                }
            }
            return 1; // the first object is the program itself
        },
        &loader);
    return loader;
}

} // namespace SystemInformation

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/SystemInformation.h"

#include <QFile>
#include <QRegularExpression>

#include <unistd.h>

namespace SystemInformation {

namespace {

// "Key:   1234 kB" lines; the value in bytes when the unit is kB.
qint64 fieldBytes(const QString &text, QStringView key)
{
    static const QRegularExpression linePattern(QStringLiteral("^([A-Za-z0-9_()]+):\\s*(\\d+)\\s*(kB)?\\s*$"),
                                                QRegularExpression::MultilineOption);
    auto lines = linePattern.globalMatch(text);
    while (lines.hasNext()) {
        const QRegularExpressionMatch line = lines.next();
        if (line.capturedView(1) == key) {
            const qint64 value = line.capturedView(2).toLongLong();
            return line.capturedView(3).isEmpty() ? value : value * 1024;
        }
    }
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
    return pageSize > 0 ? bytes / pageSize : 0;
}

QString parseCpuModel(const QString &text)
{
    static const QRegularExpression modelPattern(QStringLiteral("^model name\\s*:\\s*(.*)$"),
                                                 QRegularExpression::MultilineOption);
    return modelPattern.match(text).captured(1).trimmed();
}

ProcessMemory parseProcessStatus(const QString &text)
{
    return ProcessMemory{fieldBytes(text, u"VmRSS"), fieldBytes(text, u"VmSize")};
}

QString parseValueFile(const QString &text)
{
    return text.section(QLatin1Char('\n'), 0, 0).trimmed();
}

QString readTextFile(const QString &path)
{
    QFile file(path);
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
    return qint64(sysconf(_SC_PAGESIZE));
}

int processorCount()
{
    return int(sysconf(_SC_NPROCESSORS_ONLN));
}

} // namespace SystemInformation

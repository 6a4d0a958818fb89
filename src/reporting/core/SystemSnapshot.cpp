// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/core/SystemSnapshot.h"

#include "core/AppInfo.h"
#include "core/GlobalMethods.h"
#include "platform/system/SystemInformation.h"
#include "platform/system/UserIdentity.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QStorageInfo>
#include <QSysInfo>

#include <malloc.h>
#include <sys/resource.h>

namespace {

// An invalid QDateTime becomes nullopt, which DateString prints as "n/a"; birthTime is invalid
// where the file system records no creation time.
std::optional<FWDate> dateOf(const QDateTime &moment)
{
    return moment.isValid() ? std::optional<FWDate>(FWDate::fromDateTime(moment)) : std::nullopt;
}

// Interfaces keep QNetworkInterface's order; only the loopback flag is tested, so interfaces that
// are down are listed too.
void takeNetwork(SystemSnapshot &snapshot)
{
    bool macTaken = false;
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : all) {
        if (interface.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        // The hardware address of the first non-loopback interface becomes the machine's MAC
        // Address even when it is empty, since the flag is set regardless.
        if (!macTaken) {
            snapshot.macAddress = interface.hardwareAddress();
            macTaken = true;
        }
        SystemSnapshot::Interface entry;
        entry.macAddress = interface.hardwareAddress();
        // Only the first IPv4 entry is kept; IPv6 entries are skipped, and an interface with no
        // IPv4 entry is still appended with empty address and mask.
        for (const QNetworkAddressEntry &address : interface.addressEntries()) {
            if (address.ip().protocol() == QAbstractSocket::IPv4Protocol) {
                entry.ipAddress = address.ip().toString();
                entry.subnetMask = address.netmask().toString();
                break;
            }
        }
        snapshot.interfaces.append(entry);
    }
}

} // namespace

SystemSnapshot SystemSnapshot::take(qint64 objectCount)
{
    SystemSnapshot s;
    s.version = QStringLiteral("%1.%2.%3.%4")
                    .arg(AppInfo::MajorVersion())
                    .arg(AppInfo::MinorVersion())
                    .arg(AppInfo::BugVersion())
                    .arg(AppInfo::NonReleaseVersion());
    // Space available on the root volume only.
    s.availableDiskBytes = double(QStorageInfo::root().bytesAvailable());
    const SystemInformation::MemoryInfo memory = SystemInformation::memoryInfo();
    s.availableMemoryBytes = double(memory.available);
    // In glibc's mallinfo2, uordblks counts bytes in use from the heap and hblkhd bytes held in
    // separately mapped blocks; their sum is the heap this process uses.
    const struct mallinfo2 heap = mallinfo2();
    s.memoryUsedBytes = double(heap.uordblks) + double(heap.hblkhd);
    s.objectCount = objectCount;
    // __VERSION__ is fixed when this file is compiled, so it names the build's compiler, not
    // anything on the running system.
    s.compilerVersion = QStringLiteral("GCC ") + QStringLiteral(__VERSION__);

    s.longVersion = AppInfo::LongVersion();
    s.shortVersion = AppInfo::ShortVersion();
    s.packageInfo = AppInfo::PackageInfo();
    s.buildDate = AppInfo::BuildDate();

    const UserIdentity::Account account = UserIdentity::currentAccount();
    s.computerName = QSysInfo::machineHostName();
    s.shortUserName = account.loginName;
    s.userName = UserIdentity::fullNameFromGecos(account.gecos, account.loginName);
    // Arguments are joined with single spaces and no quoting, so one argument holding a blank
    // reads the same as two.
    s.commandLine = QCoreApplication::arguments().join(QLatin1Char(' '));
    s.osName = GlobalMethods::GetSystemName();
    s.osVersion = GlobalMethods::GetSystemVersion(false);
    s.model = SystemInformation::productName();
    s.hardwareUuid = SystemInformation::productUuid();

    const QFileInfo executable(SystemInformation::executablePath());
    // A missing executable file leaves executableName empty, which text() reads as having no
    // executable lines.
    if (executable.exists()) {
        s.executableName = executable.fileName();
        s.executablePath = executable.absoluteFilePath();
        s.executableSize = double(executable.size());
        s.executableModified = dateOf(executable.lastModified());
        s.executableCreated = dateOf(executable.birthTime());
    }

    s.cpuBrand = SystemInformation::cpuModel();
    s.machineId = SystemInformation::machineId();
    s.processorCount = SystemInformation::processorCount();

    s.physicalMemoryBytes = double(memory.total);
    // Physical memory plus swap: 8 GiB of RAM and 2 GiB of swap give 10 GiB.
    s.logicalMemoryBytes = double(memory.total) + double(memory.swapTotal);
    const SystemInformation::ProcessMemory process = SystemInformation::processMemory();
    s.residentBytes = double(process.residentBytes);
    s.virtualBytes = double(process.virtualBytes);
    struct rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, hence the factor of 1,024; the next line counts major
    // faults, those that had to read from disk, as page-ins.
    s.maxResidentBytes = double(usage.ru_maxrss) * 1024.0;
    s.pageIns = double(usage.ru_majflt);
    s.pageSize = SystemInformation::pageSize();
    s.freePages = SystemInformation::pages(memory.free, s.pageSize);
    s.inactivePages = SystemInformation::pages(memory.inactive, s.pageSize);
    s.activePages = SystemInformation::pages(memory.active, s.pageSize);
    s.wiredPages = SystemInformation::pages(memory.wired(), s.pageSize);

    takeNetwork(s);
    return s;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/core/SystemProfile.h"

#include "core/ExtensionDate.h"
#include "files/NSTaskTVX.h"
#include "platform/filesystem/FileErrors.h"
#include "platform/system/DebugLog.h"
#include "platform/system/SystemInformation.h"

#include <QFileInfo>
#include <QStringList>

namespace SystemProfile {

namespace {

// Each external program run here, the journal reader and every command in toolsOutput, is given at
// most this long.
constexpr std::chrono::seconds kToolLimit{10};
// Counted in characters, not lines: detailedText keeps the last 10,000 and puts "..." before them,
// so a 25,000-character journal is cut to its final 10,000, and the "..." appears even when
// nothing was cut.
constexpr qsizetype kJournalTail = 10'000;

// Every byte amount in the brief text goes through here with 0 as the formatter's second argument;
// only the executable size is formatted directly, with 1 there.
QString size(double bytes)
{
    return FolderItemExtension::FormatFileSize(bytes, 0, true);
}

// The product is formed in double, the type size takes: 262,144 pages of 4,096 bytes give
// 1,073,741,824 bytes.
QString pageSized(const SystemSnapshot &s, qint64 pages)
{
    return size(double(s.pageSize) * double(pages));
}

} // namespace

QString DateString(const std::optional<FWDate> &date)
{
    return date ? ExtensionDate::NiceDateTVX(*date, false, true) : QStringLiteral("n/a");
}

// Each section ends with an empty string, which the final join turns into a blank line; the
// Network section has none, so the text ends with the last interface line, or with the interface
// count when there are no interfaces.
QString text(const SystemSnapshot &s)
{
    QStringList lines;
    lines << QStringLiteral("==> Basic Information <==") << QStringLiteral("Version: ") + s.version
          << QStringLiteral("Retail Build: Yes") << QStringLiteral("Available HDD: ") + size(s.availableDiskBytes)
          << QStringLiteral("Available RAM: ") + size(s.availableMemoryBytes)
          << QStringLiteral("Runtime.MemoryUsed: ") + size(s.memoryUsedBytes)
          << QStringLiteral("Runtime.ObjectCount: ") + QString::number(s.objectCount)
          << QStringLiteral("Compiler Version: ") + s.compilerVersion << QString();

    // currentDate is a plain FWDate that converts to an engaged optional, so this line never reads
    // "n/a"; the build date is formatted with true, not false, as NiceDateTVX's second argument,
    // unlike DateString.
    lines << QStringLiteral("==> Version Information <==") << QStringLiteral("Current date: ") + DateString(s.currentDate)
          << QStringLiteral("Long Version: ") + s.longVersion << QStringLiteral("Short Version: ") + s.shortVersion
          << QStringLiteral("Package Info: ") + s.packageInfo
          << QStringLiteral("Build Date: ")
                 + (s.buildDate ? ExtensionDate::NiceDateTVX(*s.buildDate, true, true) : QStringLiteral("n/a"))
          << QStringLiteral("Cocoa Build: Yes") << QString();

    // These labels, with MAC Address, Machine ID and the numbered interface lines, are the ones
    // ReportRedaction.h names for withholdIdentity, so their spelling matters beyond this text.
    lines << QStringLiteral("==> Host Information <==") << QStringLiteral("Computer name: ") + s.computerName
          << QStringLiteral("Short Username: ") + s.shortUserName << QStringLiteral("User Name: ") + s.userName
          << QStringLiteral("Command Line: ") + s.commandLine << QStringLiteral("OS Name: ") + s.osName
          << QStringLiteral("OS Version: ") + s.osVersion << QStringLiteral("Mac Model: ") + s.model
          << QStringLiteral("Mac UUID: ") + s.hardwareUuid << QString();

    lines << QStringLiteral("==> Executable Information <==");
    // An empty executableName, left so by take() when the file does not exist, drops the five
    // executable lines but keeps the header and the blank line after it.
    if (!s.executableName.isEmpty()) {
        lines << QStringLiteral("Executable Name: ") + s.executableName
              << QStringLiteral("Executable Path: ") + s.executablePath
              << QStringLiteral("Executable Size: ") + FolderItemExtension::FormatFileSize(s.executableSize, 1, true)
              << QStringLiteral("Executable Modification Date: ") + DateString(s.executableModified)
              << QStringLiteral("Executable Creation Date: ") + DateString(s.executableCreated);
    }
    lines << QString();

    lines << QStringLiteral("==> Hardware Information <==") << QStringLiteral("CPU Brand: ") + s.cpuBrand
          << QStringLiteral("MAC Address: ") + s.macAddress << QStringLiteral("Machine ID: ") + s.machineId
          << QStringLiteral("Processor Count: ") + QString::number(s.processorCount) << QString();

    // Page-ins print with 'g' and 15 digits so a whole count such as 1234567 appears as it is, not
    // as the 1.23457e+06 six digits would give; the two totals add page counts before converting:
    // 1,000 inactive plus 500 free pages of 4,096 bytes give 6,144,000 bytes.
    lines << QStringLiteral("==> Memory Information <==") << QStringLiteral("Physical RAM: ") + size(s.physicalMemoryBytes)
          << QStringLiteral("Logical RAM: ") + size(s.logicalMemoryBytes)
          << QStringLiteral("Application Resident Size: ") + size(s.residentBytes)
          << QStringLiteral("Application Virtual Size: ") + size(s.virtualBytes)
          << QStringLiteral("Application Integral Max Resident Size: ") + size(s.maxResidentBytes)
          << QStringLiteral("Application Page Ins: ") + QString::number(s.pageIns, 'g', 15)
          << QStringLiteral("Computer Free Memory: ") + pageSized(s, s.freePages)
          << QStringLiteral("Computer Inactive Memory: ") + pageSized(s, s.inactivePages)
          << QStringLiteral("Computer Active Memory: ") + pageSized(s, s.activePages)
          << QStringLiteral("Computer Wired Memory: ") + pageSized(s, s.wiredPages)
          << QStringLiteral("Computer Total Free Memory: ") + pageSized(s, s.inactivePages + s.freePages)
          << QStringLiteral("Computer Total Used Memory: ") + pageSized(s, s.activePages + s.wiredPages) << QString();

    lines << QStringLiteral("==> Network Information <==")
          << QStringLiteral("Network Interface count: ") + QString::number(s.interfaces.size());
    // Interfaces are numbered from 0 in snapshot order, giving lines such as "0> IPAddress: "; an
    // interface without an IPv4 entry prints empty address and mask values.
    for (qsizetype i = 0; i < s.interfaces.size(); ++i) {
        const QString number = QString::number(i);
        lines << number + QStringLiteral("> IPAddress: ") + s.interfaces.at(i).ipAddress
              << number + QStringLiteral("> MACAddress: ") + s.interfaces.at(i).macAddress
              << number + QStringLiteral("> SubnetMask: ") + s.interfaces.at(i).subnetMask;
    }
    return lines.join(QLatin1Char('\n'));
}

QString detailedText(const SystemSnapshot &snapshot, const QString &journal, const QString &tools)
{
    QStringList lines{text(snapshot), QString(), QStringLiteral("==> Detailed Information <==")};
    // The journal is cut from its end, so its newest entries are the ones kept.
    if (!journal.isEmpty())
        lines << QStringLiteral("===> system.log <===") << QStringLiteral("...") + journal.right(kJournalTail);
    // The tools' output goes in as one element; its own line breaks survive the join.
    if (!tools.isEmpty())
        lines << QStringLiteral("===> Apple System Profiler <===") << tools;
    return lines.join(QLatin1Char('\n'));
}

QString journalEntries()
{
    const QString tool = QStringLiteral("/usr/bin/journalctl");
    // Without journalctl the report simply has no journal block, and nothing is logged.
    if (!QFileInfo::exists(tool))
        return {};
    NSTaskTVX runner;
    runner.setTimeLimit(kToolLimit);
    // -t keeps only entries with this syslog identifier and -n 1000 the last thousand of them;
    // short-iso stamps each line with an ISO time and -q drops journalctl's informational
    // messages.
    runner.Run(tool,
               {QStringLiteral("--no-pager"), QStringLiteral("-q"), QStringLiteral("-o"), QStringLiteral("short-iso"),
                QStringLiteral("-t"), QStringLiteral("quillmarsh"), QStringLiteral("-n"), QStringLiteral("1000")},
               true);
    // Either failure flag leads to the same outcome: the run's trimmed result goes to the debug
    // log and the report gets no journal.
    if (runner.HadError || runner.ErrorCode != 0) {
        DebugLog::write(QStringLiteral("The system log cannot be read.\n\n") + runner.Result.trimmed());
        return {};
    }
    return runner.Result;
}

QString toolsOutput()
{
    const QList<QStringList> commands = {
        {QStringLiteral("/usr/bin/uname"), QStringLiteral("-a")},
        {QStringLiteral("/usr/bin/lscpu")},
        {QStringLiteral("/usr/bin/free"), QStringLiteral("-b")},
        {QStringLiteral("/usr/bin/lsblk"), QStringLiteral("-d"), QStringLiteral("-o"), QStringLiteral("NAME,SIZE,TYPE,MODEL")},
    };
    QStringList blocks;
    for (const QStringList &command : commands) {
        // A tool missing from its fixed path leaves no header at all.
        if (!QFileInfo::exists(command.first()))
            continue;
        QString output;
        // The run's success is not checked: whatever output came back, possibly empty, is listed
        // under its header, such as "--> free -b".
        NSTaskTVX::Run(command.first(), command.mid(1), output, true, kToolLimit);
        blocks << QStringLiteral("--> ") + command.join(QLatin1Char(' ')) << output.trimmed();
    }
    // The release file is read directly, not through a tool, and left out when empty.
    const QString release = SystemInformation::readTextFile(QStringLiteral("/etc/os-release"));
    if (!release.isEmpty())
        blocks << QStringLiteral("--> /etc/os-release") << release.trimmed();
    return blocks.join(QLatin1Char('\n'));
}

QString GetSystemProfile(bool detailed, qint64 objectCount)
{
    // The snapshot is taken before any external program runs, so its memory figures are those of
    // that moment.
    const SystemSnapshot snapshot = SystemSnapshot::take(objectCount);
    // The brief form runs no external program.
    if (!detailed)
        return text(snapshot);
    // Read into its own variable so the journal tool runs before the others; inside one call the
    // order in which the two arguments are evaluated would be unspecified.
    const QString journal = journalEntries();
    return detailedText(snapshot, journal, toolsOutput());
}

} // namespace SystemProfile

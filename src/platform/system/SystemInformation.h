// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What the system report tells of the computer and the running process,
// from the kernel's and the firmware's own files. Each parser takes the
// file's text, so fixtures can stand in for the machine; the readers read
// the live files and give empty values for what cannot be read.
namespace SystemInformation {

// /proc/meminfo, in bytes (the file counts kB).
struct MemoryInfo
{
    qint64 total = 0;
    qint64 available = 0;
    qint64 free = 0;
    qint64 active = 0;
    qint64 inactive = 0;
    qint64 swapTotal = 0;
    qint64 unevictable = 0;
    qint64 sUnreclaim = 0;
    qint64 kernelStack = 0;
    qint64 pageTables = 0;

    // Memory the system cannot give away: Unevictable + SUnreclaim +
    // KernelStack + PageTables.
    qint64 wired() const { return unevictable + sUnreclaim + kernelStack + pageTables; }
};
MemoryInfo parseMemInfo(const QString &text);

// Whole pages of a byte count (a partial page does not count).
qint64 pages(qint64 bytes, qint64 pageSize);

// The first "model name" of /proc/cpuinfo; empty when there is none.
QString parseCpuModel(const QString &text);

// VmRSS and VmSize of /proc/<pid>/status, in bytes.
struct ProcessMemory
{
    qint64 residentBytes = 0;
    qint64 virtualBytes = 0;
};
ProcessMemory parseProcessStatus(const QString &text);

// The first line of a one-value file (/etc/machine-id, a DMI field),
// trimmed.
QString parseValueFile(const QString &text);

// The live readers.
MemoryInfo memoryInfo();
QString cpuModel();
ProcessMemory processMemory();
QString machineId();
// The firmware's product name and UUID (/sys/class/dmi/id); the UUID is
// readable by root alone on most systems and then empty.
QString productName();
QString productUuid();
qint64 pageSize();
int processorCount();

// The program's absolute path, also when it was started through the dynamic
// loader ("ld-linux-x86-64.so.2 quillmarsh", as debuggers and memory
// checkers may start it), where the system names the loader as the running
// executable. Empty without an application object.
QString executablePath();
// The folder executablePath() is in; empty without an application object.
QString executableFolder();
// The dynamic loader the program asks for (its ELF interpreter); empty for
// a program linked statically.
QString dynamicLoader();

// A small text file read whole; empty when it cannot be read.
QString readTextFile(const QString &path);

} // namespace SystemInformation

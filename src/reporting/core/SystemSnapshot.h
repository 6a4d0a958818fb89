// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FWDate.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Every value the system report shows, taken at one moment. take() reads
// the running system; tests fill one by hand to check the layout.
struct SystemSnapshot
{
    // Basic
    QString version; // "1.2.3.0": the four version numbers
    double availableDiskBytes = 0;
    double availableMemoryBytes = 0;
    double memoryUsedBytes = 0; // the heap this process uses
    qint64 objectCount = 0;     // counted on the main thread and handed in
    QString compilerVersion;

    // Version
    FWDate currentDate;
    QString longVersion;
    QString shortVersion;
    QString packageInfo;
    std::optional<FWDate> buildDate;

    // Host
    QString computerName;
    QString shortUserName;
    QString userName;
    QString commandLine;
    QString osName;
    QString osVersion; // the name, a blank and the three numbers
    QString model;
    QString hardwareUuid;

    // Executable; no name means no executable file was found.
    QString executableName;
    QString executablePath;
    double executableSize = 0;
    std::optional<FWDate> executableModified;
    std::optional<FWDate> executableCreated;

    // Hardware
    QString cpuBrand;
    QString macAddress;
    QString machineId;
    qint32 processorCount = 0;

    // Memory
    double physicalMemoryBytes = 0;
    double logicalMemoryBytes = 0;
    double residentBytes = 0;
    double virtualBytes = 0;
    double maxResidentBytes = 0;
    double pageIns = 0;
    qint64 pageSize = 0;
    qint64 freePages = 0;
    qint64 inactivePages = 0;
    qint64 activePages = 0;
    qint64 wiredPages = 0;

    // Network: every interface but the loopback, with its first IPv4 entry.
    struct Interface
    {
        QString ipAddress;
        QString macAddress;
        QString subnetMask;
    };
    QList<Interface> interfaces;

    static SystemSnapshot take(qint64 objectCount);
};

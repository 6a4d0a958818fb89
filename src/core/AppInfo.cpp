// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AppInfo.h"

#include "platform/system/FWErrors.h"
#include "platform/system/SystemInformation.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>

#include <array>

namespace AppInfo {

namespace {

// One array shared by the whole process. While its first entry is below zero, as it is at start
// (-1), the built version numbers are used and the other three entries are ignored.
std::array<qint32, 4> &testNumbers()
{
    static std::array<qint32, 4> numbers{-1, 0, 0, 0};
    return numbers;
}

// Any test numbers are used whole once their major number is 0 or more. Otherwise index 3 is
// always 0, and indexes 0 to 2 come from splitting QM_VERSION at dots: "2.7.1" gives 7 for index
// 1, and a missing part gives 0.
qint32 versionNumber(int index)
{
    if (testNumbers()[0] >= 0)
        return testNumbers()[size_t(index)];
    if (index == 3)
        return 0;
    return QString::fromLatin1(QM_VERSION).split(QLatin1Char('.')).value(index).toInt();
}

} // namespace

QString ShortVersion()
{
    return QCoreApplication::applicationVersion();
}

FolderItem ExecutableFile()
{
    // Checked before the path is asked for, so a call made too early throws instead of returning a
    // file.
    if (!QCoreApplication::instance())
        throw NilObjectException(QStringLiteral("No application object"));
    return FolderItem(SystemInformation::executablePath());
}

qint32 MajorVersion() { return versionNumber(0); }
qint32 MinorVersion() { return versionNumber(1); }
qint32 BugVersion() { return versionNumber(2); }
qint32 NonReleaseVersion() { return versionNumber(3); }

QString LongVersion()
{
    return QStringLiteral("Quillmarsh %1.%2.%3").arg(MajorVersion()).arg(MinorVersion()).arg(BugVersion());
}

QString PackageInfo()
{
    return QStringLiteral(QM_BUNDLE_ID);
}

std::optional<FWDate> BuildDate()
{
#ifdef QM_CONFIGURE_TIME
    return FWDate::fromDateTime(QDateTime::fromSecsSinceEpoch(qint64(QM_CONFIGURE_TIME), Qt::UTC));
#else
    return std::nullopt;
#endif
}

// Replaces all four entries at once; a negative major number makes versionNumber ignore them
// again.
void setVersionNumbersForTesting(qint32 major, qint32 minor, qint32 bug, qint32 nonRelease)
{
    testNumbers() = {major, minor, bug, nonRelease};
}

} // namespace AppInfo

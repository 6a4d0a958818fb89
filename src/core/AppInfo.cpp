// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AppInfo.h"

#include "core/FWErrors.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QStringList>

#include <array>

#include <elf.h>
#include <link.h>

namespace AppInfo {

namespace {

std::array<qint32, 4> &testNumbers()
{
    static std::array<qint32, 4> numbers{-1, 0, 0, 0};
    return numbers;
}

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
    if (!QCoreApplication::instance())
        throw NilObjectException(QStringLiteral("No application object"));
    return FolderItem(ExecutablePath());
}

QString ExecutablePath()
{
    if (!QCoreApplication::instance())
        return {};
    // Once, as Qt does: a relative first argument is taken from the folder
    // the program started in.
    static const QString path = [] {
        const QString running = QCoreApplication::applicationFilePath();
        const QString loader = DynamicLoader();
        if (loader.isEmpty() || QFileInfo(running).canonicalFilePath() != QFileInfo(loader).canonicalFilePath())
            return running;
        // The loader has made the program's path the first argument.
        const QFileInfo program(QCoreApplication::arguments().value(0));
        return program.isFile() ? program.absoluteFilePath() : running;
    }();
    return path;
}

QString DynamicLoader()
{
    QString loader;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *found) {
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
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

void setVersionNumbersForTesting(qint32 major, qint32 minor, qint32 bug, qint32 nonRelease)
{
    testNumbers() = {major, minor, bug, nonRelease};
}

} // namespace AppInfo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AppInfo.h"

#include "core/FWErrors.h"

#include <QCoreApplication>

namespace AppInfo {

QString ShortVersion()
{
    return QCoreApplication::applicationVersion();
}

FolderItem ExecutableFile()
{
    if (!QCoreApplication::instance())
        throw NilObjectException(QStringLiteral("No application object"));
    return FolderItem(QCoreApplication::applicationFilePath());
}

} // namespace AppInfo

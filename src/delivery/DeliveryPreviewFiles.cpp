// SPDX-License-Identifier: GPL-3.0-or-later
#include "delivery/DeliveryPreviewFiles.h"

#include "platform/filesystem/TempFiles.h"
#include "platform/filesystem/TemporaryNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {

// The one prefix both names the folder in folderPath and builds the pattern stalePlace gives, so
// start-up looks for leftover folders under the same name this run uses.
const QString kFolderPrefix = QStringLiteral("quillmarsh-preview-");

// A function-local static: the holder exists from the first call on, stays null until folderPath
// fills it, and is emptied by removeAll.
std::unique_ptr<QTemporaryDir> &folder()
{
    // Removed, files and all, when it goes: at the application's end, or
    // at the latest when the process ends.
    static std::unique_ptr<QTemporaryDir> made;
    return made;
}

QString baseFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // The runtime folder counts only when it is set and exists; otherwise the system's temporary
    // folder is used, and stalePlace looks in whichever this picks.
    return !runtime.isEmpty() && QDir(runtime).exists() ? runtime : QDir::tempPath();
}

} // namespace

namespace DeliveryPreviewFiles {

QString folderPath()
{
    std::unique_ptr<QTemporaryDir> &made = folder();
    // A folder is made on first use, after removeAll has emptied the holder, or when the last
    // attempt failed, so a failure is retried on the next call.
    if (!made || !made->isValid()) {
        // QTemporaryDir makes the folder for its owner alone (0700).
        made = std::make_unique<QTemporaryDir>(TemporaryNames::qtTemplate(baseFolder() + QLatin1Char('/') + kFolderPrefix));
        if (!made->isValid())
            return {};
        // Set once the quit connection is made, so remaking the folder later never connects
        // removeAll twice; with no application object yet, the next remake tries again.
        static bool removedAtQuit = false;
        if (QCoreApplication *application = QCoreApplication::instance(); application && !removedAtQuit) {
            QObject::connect(application, &QCoreApplication::aboutToQuit, application, &removeAll);
            removedAtQuit = true;
        }
    }
    return made->path();
}

FolderItem newFile()
{
    const QString path = folderPath();
    if (path.isEmpty())
        return {};
    return FolderItemExtension::GetTempFolderItemTVX(true, QStringLiteral(".html"), FolderItem(path));
}

void removeAll()
{
    folder().reset();
}

StaleFiles::Place stalePlace()
{
    return {baseFolder(), QRegularExpression(TemporaryNames::qtNamePattern(kFolderPrefix)), true};
}

} // namespace DeliveryPreviewFiles

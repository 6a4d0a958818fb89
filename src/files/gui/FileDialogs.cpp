// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/gui/FileDialogs.h"

#include "platform/filesystem/FilePaths.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace {

FolderItemExtension::DialogAnswer &nextAnswer()
{
    static FolderItemExtension::DialogAnswer answer;
    return answer;
}

FolderItem &lastFolder()
{
    static FolderItem folder;
    return folder;
}

bool isExistingFolder(const FolderItem &item)
{
    return !item.isNull() && item.exists() && item.isFolder();
}

// The caller's folder (the document's own, say), else the folder of the
// last choice, else the user's documents folder: never the working
// directory, which under a launcher or a build is no place of the user's.
QString startDirectory(const FolderDialogOptionsTVX &options)
{
    if (isExistingFolder(options.StartDirectory))
        return options.StartDirectory.path();
    if (isExistingFolder(lastFolder()))
        return lastFolder().path();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists())
        return documents;
    return QDir::homePath();
}

QStringList runDialog(QFileDialog &dialog)
{
    QStringList chosen;
    if (FolderItemExtension::DialogAnswer answer = std::exchange(nextAnswer(), {}))
        chosen = answer(dialog);
    else if (dialog.exec() == QDialog::Accepted)
        chosen = dialog.selectedFiles();
    // A chosen folder counts by where it was chosen, as a file does.
    if (!chosen.isEmpty())
        lastFolder() = FolderItem(chosen.constFirst()).parent();
    return chosen;
}

void applyCommonOptions(QFileDialog &dialog, const FolderDialogOptionsTVX &options)
{
    dialog.setWindowModality(Qt::ApplicationModal);
    if (options.ShowInvisibleFiles)
        dialog.setFilter(dialog.filter() | QDir::Hidden);
}

// One filter holding every extension of the types, named after the types as
// the user knows them ("Quillmarsh Message (*.qmmsg)"); types without a name
// leave the extensions to speak for themselves.
QString typeFilter(const QList<FileType> &fileTypes)
{
    QStringList patterns;
    QStringList names;
    for (const FileType &type : fileTypes) {
        bool added = false;
        for (const QString &extension : FolderItemExtension::dialogTypeList({type})) {
            // An empty entry names no extension; the dialog would read "*." as
            // files ending in a dot.
            if (!extension.isEmpty()) {
                patterns.append(QStringLiteral("*.") + extension);
                added = true;
            }
        }
        if (added && !type.Name.isEmpty() && !names.contains(type.Name))
            names.append(type.Name);
    }
    if (patterns.isEmpty())
        return {};
    patterns.removeDuplicates();
    const QString label = names.isEmpty() ? QStringLiteral("Files") : names.join(QStringLiteral(", "));
    return label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

const QString kAllFilesFilter = QStringLiteral("All Files (*)");

} // namespace

namespace FolderItemExtension {

QStringList dialogTypeList(const QList<FileType> &fileTypes)
{
    QStringList list;
    for (const FileType &type : fileTypes) {
        for (const QString &field : type.Extensions.split(QLatin1Char(';'))) {
            QString extension = field.trimmed();
            if (extension.startsWith(QLatin1Char('.')))
                extension.remove(0, 1);
            list.append(extension);
        }
    }
    return list;
}

QString preparedSaveName(const QString &saveFileName)
{
    constexpr qsizetype kMaxNameLength = 255;
    QString name;
    const qsizetype lastDot = saveFileName.lastIndexOf(QLatin1Char('.'));
    if (lastDot < 0) {
        name = saveFileName.left(kMaxNameLength);
    } else {
        const QString extension = saveFileName.mid(lastDot);
        name = saveFileName.left(qMax<qsizetype>(0, qMin(lastDot, kMaxNameLength - extension.size()))) + extension;
    }
    return CleanFileName(name);
}

QList<FolderItem> GetOpenMasterDialogTVX(const FolderDialogOptionsTVX &options)
{
    QFileDialog dialog;
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The desktop's dialog chooses either files or folders. Files win when
    // both are allowed, as every caller that allows both wants a file.
    if (options.AllowFileSelection)
        dialog.setFileMode(options.AllowMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    else
        dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::DontResolveSymlinks, !options.ResolveAliases);
    applyCommonOptions(dialog, options);
    dialog.setWindowTitle(options.Title);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Choose"));
    dialog.setDirectory(startDirectory(options));
    if (const QString filter = typeFilter(options.FilterExtensions); !filter.isEmpty())
        dialog.setNameFilter(filter);

    QList<FolderItem> chosen;
    for (const QString &path : runDialog(dialog))
        chosen.append(FolderItem(path));
    return chosen;
}

FolderItem GetSaveMasterDialogTVX(const FolderDialogOptionsTVX &options)
{
    const QString name = preparedSaveName(options.SaveFileName);

    QFileDialog dialog;
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    applyCommonOptions(dialog, options);
    if (!options.Title.isEmpty())
        dialog.setWindowTitle(options.Title);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Save"));
    // Other file types are always allowed when saving.
    QStringList filters;
    if (const QString filter = typeFilter(options.FilterExtensions); !filter.isEmpty())
        filters.append(filter);
    filters.append(kAllFilesFilter);
    dialog.setNameFilters(filters);
    // A name typed without an extension gets the first type's, so the file
    // still opens from the file manager with the program.
    if (const QStringList extensions = FolderItemExtension::dialogTypeList(options.FilterExtensions);
        !extensions.isEmpty())
        dialog.setDefaultSuffix(extensions.constFirst());
    dialog.setDirectory(startDirectory(options));
    if (!name.isEmpty())
        dialog.selectFile(name);

    const QStringList answer = runDialog(dialog);
    return answer.isEmpty() ? FolderItem() : FolderItem(answer.constFirst());
}

namespace {

FolderDialogOptionsTVX singleFileOptions(const QString &title, const QString &prompt, const FolderItem &startFolder,
                                         const QList<FileType> &fileTypes)
{
    FolderDialogOptionsTVX options;
    options.AllowFileSelection = true;
    options.AllowFolderSelection = false;
    options.AllowMultipleSelection = false;
    options.AllowOpeningPackages = false;
    options.FilterExtensions = fileTypes;
    options.Prompt = prompt;
    options.ShowInvisibleFiles = false;
    options.StartDirectory = startFolder;
    options.Title = title;
    return options;
}

} // namespace

FolderItem GetOpenFileSW(const QString &title, const QString &prompt, const FolderItem &startFolder,
                         const QList<FileType> &fileTypes)
{
    const QList<FolderItem> chosen = GetOpenMasterDialogTVX(singleFileOptions(title, prompt, startFolder, fileTypes));
    return chosen.isEmpty() ? FolderItem() : chosen.constFirst();
}

FolderItem GetSaveFileTVX(const QString &title, const QString &prompt, const QString &proposedName,
                          const FolderItem &startFolder, const QList<FileType> &fileTypes)
{
    FolderDialogOptionsTVX options = singleFileOptions(title, prompt, startFolder, fileTypes);
    options.SaveFileName = proposedName;
    return GetSaveMasterDialogTVX(options);
}

void setNextChoiceForTesting(DialogAnswer answer) { nextAnswer() = std::move(answer); }

void setLastFolderForTesting(const FolderItem &folder) { lastFolder() = folder; }

void setNextChoiceForTesting(const QStringList &paths)
{
    nextAnswer() = [paths](const QFileDialog &) { return paths; };
}

} // namespace FolderItemExtension

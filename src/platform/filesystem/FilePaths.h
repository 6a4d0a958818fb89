// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filesystem/FolderItem.h"

#include <QString>
#include <QStringList>

#include <concepts>

// File names, paths and the places where the program finds its own files.
namespace FolderItemExtension {

// The name without its last extension; a name whose only "." is its first
// character (".profile") keeps it.
QString FileNameWithoutExtension(const QString &fileName);
// The name with its extension replaced by newExtension (given with its
// leading "."), cut so that the result stays within 255 characters.
QString FileNameWithNewExtension(const QString &fileName, const QString &newExtension);
// Every ":", "/" and "\" becomes "_".
QString CleanFileName(const QString &fileName);

// Walks down from startFolder by each name in turn. The last item is answered
// when the folder that would hold it exists (the item itself need not), nil
// otherwise; with no names the start folder itself.
FolderItem GetSubFolderItem(const FolderItem &startFolder, const QStringList &names);
template<std::convertible_to<QString>... Names>
FolderItem GetSubFolderItem(const FolderItem &startFolder, const Names &...names)
{
    return GetSubFolderItem(startFolder, QStringList{QString(names)...});
}

// A support file of the program: in the user's data folder of the program
// (inUserData), else among the files installed with the executable
// (<prefix>/share/quillmarsh first, then the executable's own folder).
FolderItem GetLocalSupportFileTVX(bool inUserData, const QStringList &names);
template<std::convertible_to<QString>... Names>
FolderItem GetLocalSupportFileTVX(bool inUserData, const Names &...names)
{
    return GetLocalSupportFileTVX(inUserData, QStringList{QString(names)...});
}

// Embedded frameworks do not exist on this platform: always nil.
FolderItem GetFramework(const QString &frameworkName);

// The item's POSIX path; with abbreviateHome a path inside the home folder
// (or the home folder itself) starts with "~".
QString UnixPathTVX(const FolderItem &item, bool abbreviateHome);
// Expands a leading "~" or "~/" to the home folder; anything else is
// answered unchanged.
QString PathToAbsoluteTVX(const QString &unixPath);
// The item for a path (a leading "~" expanded); nil for an empty or relative
// path. The item need not exist.
FolderItem PathToFolderItemTVX(const QString &unixPath);

// The absolute path with every symbolic link resolved. A path that does not
// exist (yet) keeps its missing tail on the resolved form of its deepest
// existing folder, so a file about to be created compares equal through a
// link too.
QString resolvedPath(const QString &path);

// True when both items name the same file: symbolic links in their paths are
// resolved, and the comparison is exact, as the file system's names are.
bool IsSameFileTVX(const FolderItem &first, const FolderItem &second);

} // namespace FolderItemExtension

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filesystem/FilePaths.h"

#include "platform/system/DebugLog.h"
#include "platform/system/SystemInformation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The longest name FileNameWithNewExtension builds, counted in UTF-16 units.
constexpr qsizetype MaxFileNameLength = 255;

// The result of the first candidate folder that holds the file; when none
// does, the item in the last existing candidate (which names where the file
// would be), or nil when no candidate exists.
FolderItem firstFoundInCandidates(const QList<FolderItem> &candidates, const QStringList &names)
{
    FolderItem result;
    for (const FolderItem &candidate : candidates) {
        // Once a result that exists is found, later candidates are skipped; until then each
        // existing candidate overwrites the result, so the last one names the file's would-be
        // place.
        if ((result.isNull() || !result.exists()) && candidate && candidate.exists())
            result = FolderItemExtension::GetSubFolderItem(candidate, names);
    }
    return result;
}

QList<FolderItem> installedSupportFolders()
{
    // Without an application object Qt cannot tell where the executable is.
    if (!QCoreApplication::instance())
        return {};
    const QString programFolder = SystemInformation::executableFolder();
    // The share folder beside the executable's parent folder is tried before the executable's own
    // folder.
    return {FolderItem(programFolder + QLatin1String("/../share/quillmarsh")), FolderItem(programFolder)};
}

} // namespace

namespace FolderItemExtension {

QString FileNameWithoutExtension(const QString &fileName)
{
    const QStringList pieces = fileName.split(QLatin1Char('.'));
    // No dot, or a single leading dot as in ".profile", means no extension; otherwise only the
    // last piece goes, so "a.b.c" gives "a.b" and "a." gives "a".
    if (pieces.size() == 1 || (pieces.size() == 2 && pieces.first().isEmpty()))
        return fileName;
    return pieces.mid(0, pieces.size() - 1).join(QLatin1Char('.'));
}

QString FileNameWithNewExtension(const QString &fileName, const QString &newExtension)
{
    QString base = FileNameWithoutExtension(fileName);
    // With a 4-unit extension, room is 251: a 300-unit base is cut to 251, so the result is
    // exactly 255 units; an extension of 255 or more leaves room 0.
    const qsizetype room = qMax<qsizetype>(0, MaxFileNameLength - newExtension.size());
    if (base.size() > room) {
        base.truncate(room);
        // Never leave half of a character made of two UTF-16 units.
        if (!base.isEmpty() && base.back().isHighSurrogate())
            base.chop(1);
    }
    return base + newExtension;
}

QString CleanFileName(const QString &fileName)
{
    QString cleaned = fileName;
    for (QChar &character : cleaned) {
        // Colons and both kinds of slash become underscores one for one, so the length never
        // changes.
        if (character == QLatin1Char(':') || character == QLatin1Char('/') || character == QLatin1Char('\\'))
            character = QLatin1Char('_');
    }
    return cleaned;
}

FolderItem GetSubFolderItem(const FolderItem &startFolder, const QStringList &names)
{
    FolderItem item = startFolder;
    for (const QString &name : names) {
        // A null item at any step ends the walk with a null result.
        if (item.isNull())
            return {};
        item = item.child(name);
    }
    if (item.isNull())
        return {};
    const FolderItem parent = item.parent();
    // The item itself need not exist; only its parent folder must, so the result can name a place
    // where a file is still to be made.
    return parent && parent.exists() ? item : FolderItem();
}

FolderItem GetLocalSupportFileTVX(bool inUserData, const QStringList &names)
{
    if (inUserData) {
        const FolderItem dataFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
        // The per-user data folder, then the program's folder under it; when that comes back null,
        // nothing is returned.
        const FolderItem programFolder = GetSubFolderItem(dataFolder, QStringLiteral(QM_BUNDLE_ID));
        return programFolder ? GetSubFolderItem(programFolder, names) : FolderItem();
    }
    return firstFoundInCandidates(installedSupportFolders(), names);
}

FolderItem GetFramework(const QString &frameworkName)
{
    Q_UNUSED(frameworkName);
    // Always the null item, whatever the name.
    return {};
}

QString UnixPathTVX(const FolderItem &item, bool abbreviateHome)
{
    const QString path = item.path();
    if (path.isEmpty()) {
        DebugLog::write(QLatin1String("Failed to get UNIX path for file: ") + item.path());
        return {};
    }
    if (!abbreviateHome)
        return path;
    const QString home = QDir::homePath();
    // When the home path is not a folder, the full path is returned unabbreviated.
    if (!QFileInfo(home).isDir())
        return path;
    // Only a whole leading home folder is abbreviated: "~" must always lead
    // back to the same file.
    if (path == home)
        return QStringLiteral("~");
    // The slash keeps "/home/userx" from abbreviating under home "/home/user"; a home of "/"
    // abbreviates only the path "/" itself.
    if (home != QLatin1String("/") && path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

QString PathToAbsoluteTVX(const QString &unixPath)
{
    // Only "~" and "~/..." expand; "~other/x" and every other path come back unchanged, while
    // "~/a" with home "/home/user" gives "/home/user/a".
    if (unixPath != QLatin1String("~") && !unixPath.startsWith(QLatin1String("~/")))
        return unixPath;
    QString home = QDir::homePath();
    // The trailing slash is dropped, so a home of "/" turns "~/a" into "/a" rather than "//a".
    if (home.endsWith(QLatin1Char('/')))
        home.chop(1);
    return home + unixPath.mid(1);
}

FolderItem PathToFolderItemTVX(const QString &unixPath)
{
    const QString absolute = PathToAbsoluteTVX(unixPath);
    // A path that is still relative after expansion gives the null item.
    if (!QDir::isAbsolutePath(absolute))
        return {};
    return FolderItem(absolute);
}

QString resolvedPath(const QString &path)
{
    QString existing = path;
    QString tail;
    // Walks up to the deepest part that exists, keeping what was cut off: for "/a/b/new/file" with
    // only "/a/b" existing, existing ends as "/a/b" and tail as "/new/file".
    while (!QFileInfo::exists(existing)) {
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        // A relative path with no slash left returns the input unchanged.
        if (slash < 0 || existing == QLatin1String("/"))
            return path;
        tail.prepend(existing.mid(slash));
        existing = slash == 0 ? QStringLiteral("/") : existing.left(slash);
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    // canonicalFilePath resolves links and dot parts in the existing part; the missing tail is put
    // back and cleaned, so two paths reaching one place compare equal.
    return canonical.isEmpty() ? path : QDir::cleanPath(canonical + tail);
}

bool IsSameFileTVX(const FolderItem &first, const FolderItem &second)
{
    // A null item is never the same file as anything, not even another null item.
    if (first.isNull() || second.isNull())
        return false;
    return resolvedPath(first.path()) == resolvedPath(second.path());
}

} // namespace FolderItemExtension

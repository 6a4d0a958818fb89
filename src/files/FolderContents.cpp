// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FolderContents.h"

#include "platform/filesystem/FilePaths.h"

#include <QDir>
#include <QFileInfo>
#include <QQueue>
#include <QSet>

namespace {

// One queued item of the walk; asLink decides both how the item is keyed against repeats and that
// it is listed without being entered.
struct PendingItem
{
    FolderItem item;
    bool asLink = false; // a symbolic link kept as itself, not followed
};

// Two ways to one file give the same key. A link kept as itself is keyed by
// its own place, so it does not hide the file it points to.
QString visitKey(const PendingItem &pending)
{
    if (!pending.asLink)
        return FolderItemExtension::resolvedPath(pending.item.path());
    // Only the folder part is resolved and the link's own name is appended, so two links in one
    // folder to one target get different keys and both are listed.
    const FolderItem parent = pending.item.parent();
    return FolderItemExtension::resolvedPath(parent.path()) + QLatin1Char('/') + pending.item.name();
}

void queueEntries(const FolderItem &folder, QQueue<PendingItem> &queue, bool keepAliases)
{
    // Hidden and system entries are read too, because leaving hidden items out is decided later in
    // the walk; "." and ".." are excluded because they would lead back up.
    const QFileInfoList entries = QDir(folder.path()).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        const FolderItem stored(entry.absoluteFilePath());
        // A plain entry is queued unless it is a folder that cannot be read; an unreadable file is
        // still queued and listed.
        if (!entry.isSymLink()) {
            if (entry.isDir() && !entry.isReadable())
                continue;
            queue.enqueue({stored, false});
            continue;
        }
        // exists() follows the link, so false means its target is gone; such a link survives only
        // with keepAliases, as itself.
        const bool broken = !entry.exists();
        if (broken && !keepAliases)
            continue;
        if (!broken && entry.isDir() && !entry.isReadable())
            continue;
        // Without keepAliases the target's canonical path is queued in place of the link, so the
        // target is listed, and entered when it is a folder, under its real path.
        if (keepAliases)
            queue.enqueue({stored, true});
        else
            queue.enqueue({FolderItem(entry.canonicalFilePath()), false});
    }
}

} // namespace

namespace FolderItemExtension {

void PopulateFilesFromFolder(const FolderItem &startFolder, QList<FolderItem> &result, bool includeHidden,
                             bool includeFolders, bool keepAliases)
{
    QQueue<PendingItem> queue;
    QSet<QString> visited;
    queue.enqueue({startFolder, false});
    while (!queue.isEmpty()) {
        const PendingItem pending = queue.dequeue();
        const FolderItem &item = pending.item;
        if (item.isNull() || !item.exists())
            continue;
        const QString key = visitKey(pending);
        if (visited.contains(key))
            continue;
        // The item is marked before the hidden test, so a hidden item reached again by another way
        // is dropped at the key check.
        visited.insert(key);

        const QFileInfo info(item.path());
        // A hidden folder is left before its entries are queued, so nothing inside it is reached;
        // a hidden startFolder gives an empty walk.
        if (!includeHidden && (info.isHidden() || item.name().startsWith(QLatin1Char('.'))))
            continue;
        if (pending.asLink || !info.isDir()) {
            result.append(item);
            continue;
        }
        if (!info.isReadable())
            continue;
        queueEntries(item, queue, keepAliases);
        // The start folder itself is listed too; each folder comes in the result before its own
        // entries, which were only queued.
        if (includeFolders)
            result.append(item);
    }
}

} // namespace FolderItemExtension

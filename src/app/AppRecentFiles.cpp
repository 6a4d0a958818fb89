// SPDX-License-Identifier: GPL-3.0-or-later
// The ten documents used last, in the File menu's Open Recent submenu and in
// the preferences from one run to the next.
#include "app/App.h"

#include "app/RecentMenuItem.h"
#include "model/LocalPreferences.h"
#include "platform/filesystem/FilePaths.h"
#include "ui/services/MenuItems.h"
#include "ui/window_services/CoreBasicUIMessageBox.h"

namespace {

// At most ten files are kept; kRecentEntries adds room for the separator and the Clear Menu entry,
// 10 + 2 = 12, the number of entries MainMenuBar creates.
constexpr qsizetype kMaximumRecentFiles = 10;
constexpr qint32 kRecentEntries = 12;

// Null when no item has that index or the item is not a RecentMenuItem, so callers test the
// result.
RecentMenuItem *entry(qint32 index)
{
    return qobject_cast<RecentMenuItem *>(MenuItems::RecentArray(index));
}

// Dereferences both references: callers rule out null entries first.
bool isSameFile(const SmartFolderItemRef &a, const SmartFolderItemRef &b)
{
    return FolderItemExtension::IsSameFileTVX(a->GetFile(), b->GetFile());
}

} // namespace

// Index 0 stands as Clear Menu for an empty list, the place _RecentArray_Action looks for it.
void App::clearRecentMenu()
{
    for (qint32 index = 1; index < kRecentEntries; ++index) {
        if (RecentMenuItem *item = entry(index))
            item->setVisible(false);
    }
    if (RecentMenuItem *first = entry(0)) {
        first->setEntryText(QStringLiteral("Clear Menu"));
        first->Tag = QString();
        first->setVisible(true);
    }
}

// Every entry is hidden first, so entries beyond a shorter list do not linger; with 10 files the
// separator lands at 10 and Clear Menu at 11, the last entry.
void App::rebuildRecentMenu()
{
    for (qint32 index = 0; index < kRecentEntries; ++index) {
        if (RecentMenuItem *item = entry(index))
            item->setVisible(false);
    }
    if (RecentFiles.isEmpty()) {
        clearRecentMenu();
        return;
    }
    const qint32 count = qint32(RecentFiles.size());
    for (qint32 index = 0; index < count; ++index) {
        if (RecentMenuItem *item = entry(index)) {
            item->setEntryText(RecentFiles.at(index)->GetFileDisplayName());
            item->Tag = QVariant::fromValue(RecentFiles.at(index));
            item->setVisible(true);
        }
    }
    if (RecentMenuItem *separator = entry(count)) {
        separator->setEntryText(QStringLiteral("-"));
        separator->Tag = QVariant();
        separator->setVisible(true);
    }
    if (RecentMenuItem *clear = entry(count + 1)) {
        clear->setEntryText(QStringLiteral("Clear Menu"));
        clear->Tag = QString();
        clear->setVisible(true);
    }
}

// Empties the list and the menu without saving the preferences.
void App::InitializeRecentMenu()
{
    RecentFiles.clear();
    clearRecentMenu();
}

void App::AddFileToRecent(const SmartFolderItemRef &file)
{
    if (!file || !file->GetFileExists()) {
        CoreBasicUI::MsgBoxTVX(
            QStringLiteral("Could not add the requested file to the Recent menu as it could no longer be found."),
            false, true, false, nullptr);
        return;
    }
    bool removed = false;
    // Walks backwards so that removeAt never shifts an entry still to be visited; pruning stops at
    // a match, so missing files listed before it stay.
    for (qsizetype index = RecentFiles.size() - 1; index >= 0; --index) {
        const SmartFolderItemRef &listed = RecentFiles.at(index);
        if (!listed || !listed->GetFileExists()) {
            RecentFiles.removeAt(index);
            removed = true;
            continue;
        }
        if (isSameFile(listed, file)) {
            // A file on the list keeps its place. When missing files went
            // out on the way, the menu and the stored list follow.
            RecentFiles[index] = file;
            if (removed) {
                rebuildRecentMenu();
                LocalPreferences::Save_RecentFiles();
            }
            return;
        }
    }
    // A new file goes first and the oldest fall off the end: 10 listed plus one makes 11, and the
    // last one is dropped.
    RecentFiles.prepend(file);
    while (RecentFiles.size() > kMaximumRecentFiles)
        RecentFiles.removeLast();
    rebuildRecentMenu();
    LocalPreferences::Save_RecentFiles();
}

// The separator's Tag is an empty QVariant, so choosing it fails the canConvert test below and
// does nothing; every path reports the command as served.
bool App::_RecentArray_Action(qint32 index)
{
    // Clear Menu is told by its place, so a document that happens to be
    // called "Clear Menu" still opens.
    const qint32 clearIndex = RecentFiles.isEmpty() ? 0 : qint32(RecentFiles.size()) + 1;
    if (index == clearIndex) {
        RecentFiles.clear();
        clearRecentMenu();
        LocalPreferences::Save_RecentFiles();
        return true;
    }
    RecentMenuItem *item = entry(index);
    if (item && item->Tag.canConvert<SmartFolderItemRef>()) {
        if (const SmartFolderItemRef file = item->Tag.value<SmartFolderItemRef>())
            OpenDocument(file->GetFile());
    }
    return true;
}

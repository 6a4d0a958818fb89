// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/services/MenuItems.h"

#include "platform/gui/MenuDispatcher.h"

#include <QAction>
#include <QMenu>

namespace MenuItems {

// The item is looked up by name in the dispatcher. Separators and items that open a submenu are
// filtered out, so callers get only an item that runs a command, or nullptr.
QAction *ItemNamed(const QString &name)
{
    QAction *item = fw::MenuDispatcher::instance().item(name);
    // An unknown name also gives nullptr.
    if (!item || item->isSeparator() || item->menu())
        return nullptr;
    return item;
}

QAction *EditUndo()
{
    return ItemNamed(QStringLiteral("EditUndo"));
}

QAction *EditSelectAll()
{
    return ItemNamed(QStringLiteral("EditSelectAll"));
}

QAction *SpeechStartSpeaking()
{
    return ItemNamed(QStringLiteral("SpeechStartSpeaking"));
}

QAction *SpeechStopSpeaking()
{
    return ItemNamed(QStringLiteral("SpeechStopSpeaking"));
}

namespace {
// Any item of the name, separators and submenus included.
QAction *anyItem(const QString &name)
{
    return fw::MenuDispatcher::instance().item(name);
}
} // namespace

// Dividers are reached through anyItem, since ItemNamed returns nullptr for a separator.
QAction *OfficialEndHelpDivider() { return anyItem(QStringLiteral("OfficialEndHelpDivider")); }
QAction *HelpCheckforUpdates() { return ItemNamed(QStringLiteral("HelpCheckforUpdates")); }
QAction *HelpAbout() { return ItemNamed(QStringLiteral("HelpAbout")); }
QAction *HelpReportaBug() { return ItemNamed(QStringLiteral("HelpReportaBug")); }
QAction *HelpReleaseNotes() { return ItemNamed(QStringLiteral("HelpReleaseNotes")); }
QAction *OfficialHelpDivider() { return anyItem(QStringLiteral("OfficialHelpDivider")); }
QAction *HelpHelp() { return ItemNamed(QStringLiteral("HelpHelp")); }

// The Window menu is registered as a menu, so its menuAction is returned; callers can hide or
// disable it like any other item.
QAction *WindowMenu()
{
    QMenu *menu = fw::MenuDispatcher::instance().menu(QStringLiteral("WindowMenu"));
    return menu ? menu->menuAction() : nullptr;
}

QAction *WindowBringAlltoFront() { return ItemNamed(QStringLiteral("WindowBringAlltoFront")); }
QAction *WindowZoom() { return ItemNamed(QStringLiteral("WindowZoom")); }
QAction *WindowMinimize() { return ItemNamed(QStringLiteral("WindowMinimize")); }
QAction *ViewCustomizeToolbar() { return ItemNamed(QStringLiteral("ViewCustomizeToolbar")); }
QAction *ViewHideShowToolbar() { return ItemNamed(QStringLiteral("ViewHideShowToolbar")); }
QAction *EditPreferences() { return ItemNamed(QStringLiteral("EditPreferences")); }
QAction *FileClose() { return ItemNamed(QStringLiteral("FileClose")); }
// This item holds the recent-files submenu, so ItemNamed would reject it.
QAction *FileOpenRecent() { return anyItem(QStringLiteral("FileOpenRecent")); }

QAction *RecentArray(qint32 index)
{
    // An element of the RecentArray control array, found by its index; no separator or submenu
    // filtering is applied here.
    return fw::MenuDispatcher::instance().item(QStringLiteral("RecentArray"), index);
}

QAction *FileOpen() { return ItemNamed(QStringLiteral("FileOpen")); }
QAction *FileNew() { return ItemNamed(QStringLiteral("FileNew")); }

} // namespace MenuItems

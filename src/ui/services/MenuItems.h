// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QAction;

// The menu bar's items that controls and windows enable and answer, looked
// up by name in the shared menu model. Each accessor gives nullptr when the
// menu bar has no such item, so a control placed before the menu bar exists
// (or in a program without one) simply skips it.
namespace MenuItems {

// The model's command item of that name; nullptr when there is none, or
// when the name belongs to a separator or a submenu.
QAction *ItemNamed(const QString &name);

QAction *EditUndo();
QAction *EditSelectAll();
QAction *SpeechStartSpeaking();
QAction *SpeechStopSpeaking();

// The other named items the program reaches directly. Dividers and menus
// are items too here: a divider's accessor gives the separator, a menu's
// the item that opens it.
QAction *OfficialEndHelpDivider();
QAction *HelpCheckforUpdates();
QAction *HelpAbout();
QAction *HelpReportaBug();
QAction *HelpReleaseNotes();
QAction *OfficialHelpDivider();
QAction *HelpHelp();
QAction *WindowMenu();
QAction *WindowBringAlltoFront();
QAction *WindowZoom();
QAction *WindowMinimize();
QAction *ViewCustomizeToolbar();
QAction *ViewHideShowToolbar();
QAction *EditPreferences();
QAction *FileClose();
QAction *FileOpenRecent();
// The Open Recent entry of that index (0 to 11).
QAction *RecentArray(qint32 index);
QAction *FileOpen();
QAction *FileNew();

} // namespace MenuItems

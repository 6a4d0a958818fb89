// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message_window/wndMessage.h"

#include <QPointer>
#include <QStringList>

// What the message window tests share: preferences loaded, the menu items
// the window answers in the menu model, beeps counted, pop-up menus answered
// and the animation clock driven by hand.
namespace MessageWindowTest {

// Once per test process: the preference store, the local preference set and
// the menu items.
void setUp();

// A window made the way the application makes one for a new document:
// constructed, its toolbar built, configured, opened, placed and shown.
wndMessage *openNewWindow();
// A window opened from the file as the application opens one, the file read
// as the document given; the file must exist.
wndMessage *openDocumentWindow(const MessageDocument &document, const FolderItem &file);
// The same for a document file.
wndMessage *openWindow(const FolderItem &file);
// Closes and deletes every message window and forgets the state they left.
void closeAll();

// The beeps since the last call.
int beeps();

// The next pop-up menu is answered with the item of that text ("" answers
// with no item); the texts and check marks of the menu shown ("*" before a
// checked item, "-" for a separator) are kept.
void answerNextMenu(const QString &itemText);
QStringList lastMenu();

// The animation clock, in microseconds, moved by hand; the pane switch's
// resize finishes once time has moved past it.
void startClock();
void finishAnimations();
void advanceClock(double seconds);
void stopClock();

} // namespace MessageWindowTest

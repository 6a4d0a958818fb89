// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class QAction;
class QMenu;
class QPoint;

// The context menu the text controls share: Undo; Cut, Copy, Paste, Delete;
// Select All; and a Speech submenu with Start Speaking and Stop Speaking.
// Each control says what its state allows and performs the chosen command
// itself; the menu is built anew every time.
namespace EditSpeechMenu {

struct State
{
    bool hasUndo = true; // false: the menu starts with its separator
    QString undoCaption = QStringLiteral("Undo");
    bool canUndo = false;
    bool canCut = false;
    bool canCopy = false;
    bool canPaste = false;
    bool canDelete = false;
    bool canSelectAll = false;
    bool canStartSpeaking = false;
    bool canStopSpeaking = false;
    // The text controls tag each item with its command; the combo box tells
    // its items by their captions.
    bool tagged = true;
};

enum class Command {
    None,
    Undo,
    Cut,
    Copy,
    Paste,
    Delete,
    SelectAll,
    StartSpeaking,
    StopSpeaking,
};

// Whether the clipboard holds text, for the Paste items.
bool clipboardHasText();

// Fills the base menu with the whole family menu.
void Populate(QMenu *base, const State &state);
// Appends the Speech submenu alone (after the toolkit's own text menu).
void AppendSpeech(QMenu *base, const State &state);

// The command a name stands for, letter case ignored ("select all" is
// SelectAll); None for any other name.
Command CommandNamed(const QString &name);
// The command name of a chosen item: its tag, or its caption when untagged.
QString CommandNameOf(const QAction *chosen);

// Shows the menu at the global position and returns the chosen item
// (nullptr when dismissed); the item has been triggered by then.
QAction *Exec(QMenu *menu, const QPoint &globalPosition);

// Tests answer menus through this: it is given each menu in place of
// showing it and returns the item to choose (a disabled item counts as no
// choice). Returns the previous hook; an empty hook shows menus again.
using ChoiceHook = std::function<QAction *(QMenu *menu)>;
ChoiceHook setChoiceHook(ChoiceHook hook);

} // namespace EditSpeechMenu

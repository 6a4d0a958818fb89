// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Qt>

#include <QString>

#include <functional>

class QKeyEvent;

// The keyboard's modifier keys as they are held at this moment, whatever
// event is being handled. The original keys map onto this platform's as
// Command = Ctrl, Option = Alt, the system key = Meta.
namespace fw::Keyboard {

bool AsyncShiftKey();
bool AsyncCommandKey();
bool AsyncOptionKey();
bool AsyncOSKey();

// Tests hold keys down through this; an empty source asks the platform.
// Returns the previous source.
using ModifierSource = std::function<Qt::KeyboardModifiers()>;
ModifierSource setModifierSource(ModifierSource source);

// The text a key event carries in the original framework: control keys are
// one character of their classic code (Enter 3, Backspace 8, Tab and
// Shift+Tab 9, Return 13, Escape 27, arrows 28 to 31, Delete 127), so key
// handlers compare against the same codes whatever the toolkit reports.
QString keyText(const QKeyEvent *event);

} // namespace fw::Keyboard

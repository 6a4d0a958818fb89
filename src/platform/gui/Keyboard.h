// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Qt>

#include <functional>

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

} // namespace fw::Keyboard

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// The desktop's look as the painters ask for it by name.
namespace SystemLook {

// "System" (and an empty name) is the application font, "SmallSystem" the
// application font 2 points smaller; any other name is a font family that
// fontconfig resolves to an installed face. A size of 0 keeps the font's own
// size; any other size is in pixels, the unit the painters measure in.
QFont font(const QString &name, double size);

// The colour of text on a disabled control.
QColor disabledTextColor();

} // namespace SystemLook

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// How the texts of layout descriptions show on screen.
namespace LayoutText {

// A stored "&&" shows as one "&", any other "&" as typed; the line ends of
// the original platform (CR, and CR LF) become line feeds.
QString shown(const QString &stored);
// The same for a button's caption, escaped so that Qt takes no "&" as a
// keyboard mnemonic.
QString buttonCaption(const QString &stored);

} // namespace LayoutText

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The font palette's markup for the coded-HTML editor, and the size the
// text-size sheet gives the visual editor. Links and images are the
// composition editor's (message_window/compose/InsertTexts).
//
// The font name is written with & < > " and ' as entities, so a typed quote
// cannot end the attribute and open markup of its own.
namespace InsertMarkup {

// & < > " ' as entities.
QString escaped(const QString &text);

// <span style='font-family: "name";'>selected</span>; the selected text is
// markup already and stays as it is.
QString fontFamilySpan(const QString &fontName, const QString &selectedText);
// The size the visual editor gives the selection: at least 1, since a run
// of size 0 would be invisible and saved so.
qint32 visualTextSize(qint32 size);

} // namespace InsertMarkup

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The HTML the message window puts into its coded-HTML editor from the
// answers of the insert dialogs and the font palette, and the size it gives
// the visual editor. The visual editor's placeholders are MergeToken's.
//
// Every attribute value is written with & < > " and ' as entities, so a
// typed quote cannot end the attribute and open markup of its own.
namespace InsertMarkup {

// & < > " ' as entities.
QString escaped(const QString &text);

// <a href="url">text</a>, the text escaped as well.
QString anchorElement(const QString &url, const QString &linkText);
// <img src="source" alt="description">; an attachment's source is
// "cid:" and its name.
QString imageElement(const QString &source, const QString &description, bool remote);
// <span style='font-family: "name";'>selected</span>; the selected text is
// markup already and stays as it is.
QString fontFamilySpan(const QString &fontName, const QString &selectedText);
// <span style='font-size:NNpx;'>selected</span>.
QString fontSizeSpan(qint32 size, const QString &selectedText);
// The size the visual editor gives the selection: at least 1, since a run
// of size 0 would be invisible and saved so.
qint32 visualTextSize(qint32 size);

} // namespace InsertMarkup

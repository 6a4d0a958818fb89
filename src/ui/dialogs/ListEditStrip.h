// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/services/PictureTVX.h"

#include <QRect>
#include <QString>

class Graphics;
class QWidget;
class SidebarListbox;
class UtilityButtonBar;

// The pieces every editable list of the dialogs shares: the strip of
// Add, Edit and Remove buttons right under the list, the grey
// "not specified" of an empty cell, and the keys that edit and remove.
namespace ListEditStrip {

// The glyphs of the strip's buttons.
inline const QString kGlyphAdd = QStringLiteral("picGlyphAdd");
inline const QString kGlyphPencil = QStringLiteral("picGlyphPencil");
inline const QString kGlyphRemove = QStringLiteral("picGlyphRemove");

// A button piece showing the glyph, which it asks for when it paints; a
// disabled piece draws it dimmed. Left and bottom borders, so that the
// pieces and the strip read as the list's bottom edge.
UtilityButtonBar *addButton(QWidget *parent, const QString &name, const QString &glyph, const QRect &rect,
                            bool enabled);
// The bordered piece that fills the row up to the list's right edge.
UtilityButtonBar *addStrip(QWidget *parent, const QString &name, const QRect &rect);

// The cell painter of the editable lists: an empty cell shows
// "not specified" in the disabled-text colour, shortened to the cell's
// width; the cell itself stays empty. Always answers false, so the list
// still draws the cell's own text.
bool paintNotSpecified(SidebarListbox &list, Graphics &g, qint32 row, qint32 column, qint32 x, qint32 y);

// Return (13) and Enter (3) edit the selected row; Backspace (8) and
// Delete (127) remove the selected rows.
bool isEditKey(const QString &key);
bool isRemoveKey(const QString &key);

} // namespace ListEditStrip

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/ListEditStrip.h"

#include "platform/gui/Graphics.h"
#include "platform/gui/SystemLook.h"
#include "ui/bars/UtilityButtonBar.h"
#include "ui/services/PictureAssets.h"
#include "ui/sidebar/SidebarListbox.h"

namespace ListEditStrip {

namespace {

const QColor kBorder(0xB8, 0xB8, 0xB8);

qint32 codeOf(const QString &key)
{
    // Only the first character counts. An empty key gives 0, which neither isEditKey nor
    // isRemoveKey accepts.
    return key.isEmpty() ? 0 : key.at(0).unicode();
}

UtilityButtonBar *makePiece(QWidget *parent, const QString &name, const QRect &rect)
{
    auto *piece = new UtilityButtonBar(parent);
    piece->setObjectName(name);
    piece->setGeometry(rect);
    piece->setBorderColor(kBorder);
    // The right border is left to the strip, which closes the row at the list's edge.
    piece->HasLeftBorder = true;
    piece->HasBottomBorder = true;
    return piece;
}

} // namespace

UtilityButtonBar *addButton(QWidget *parent, const QString &name, const QString &glyph, const QRect &rect,
                            bool enabled)
{
    UtilityButtonBar *button = makePiece(parent, name, rect);
    button->IsButton = true;
    // The glyph name is copied into the lambda, which runs later, at paint time.
    button->ProvideIcons = [glyph] { return PictureAssets::Pair(glyph); };
    button->setEnabled(enabled);
    return button;
}

UtilityButtonBar *addStrip(QWidget *parent, const QString &name, const QRect &rect)
{
    UtilityButtonBar *strip = makePiece(parent, name, rect);
    strip->HasRightBorder = true;
    return strip;
}

bool paintNotSpecified(SidebarListbox &list, Graphics &g, qint32 row, qint32 column, qint32 x, qint32 y)
{
    // A cell with text is left entirely to the list's own drawing.
    if (!list.Cell(row, column).isEmpty())
        return false;
    // The colour is restored afterwards so the list's later drawing is not greyed.
    const QColor before = g.foreColor();
    g.setForeColor(SystemLook::disabledTextColor());
    // This is the room from x to the right edge: a width of 200 at x 12 leaves 188. With no room,
    // nothing is drawn.
    const qint32 width = g.width() - x;
    if (width > 0)
        g.drawString(QStringLiteral("not specified"), x, y, width, true);
    g.setForeColor(before);
    return false;
}

bool isEditKey(const QString &key)
{
    const qint32 code = codeOf(key);
    return code == 13 || code == 3;
}

bool isRemoveKey(const QString &key)
{
    const qint32 code = codeOf(key);
    return code == 8 || code == 127;
}

} // namespace ListEditStrip

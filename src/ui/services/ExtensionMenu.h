// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/services/PictureTVX.h"

#include <QString>
#include <QVariant>

class QAction;
class QMenu;

// Menus built at run time. Items are fw::MenuItem objects appended through
// the menu dispatcher, so their choice reaches the handlers bound to their
// name and the enabling pass treats them by their AutoEnable. An item's place
// in a control array is the Int32 property "Index" (absent when none was
// given). Menu icons always take the pair's 1x picture, whatever the screen.
namespace ExtensionMenu {

inline constexpr const char *IndexProperty = "Index";

// Appends a separator that stays disabled through every enabling pass.
void AddSeparatorTVX(QMenu *parent);
// Appends a fully set-up item; index -1 gives it none.
void AppendTVX(QMenu *parent, const QString &text, const QVariant &tag, bool enabled, const PictureTVXPtr &icon,
               bool checked, const QString &name, bool autoEnable, qint32 index);
// Sets the item's icon from the pair's 1x picture; nullptr removes it.
void IconTVX(QAction *item, const PictureTVXPtr &icon);

} // namespace ExtensionMenu

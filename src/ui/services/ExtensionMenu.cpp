// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/services/ExtensionMenu.h"

#include "platform/gui/MenuDispatcher.h"

#include <QIcon>
#include <QMenu>
#include <QPixmap>

namespace ExtensionMenu {

void AddSeparatorTVX(QMenu *parent)
{
    // The item is created with the menu as its parent.
    auto *separator = new fw::MenuItem(parent);
    separator->setSeparator(true);
    separator->AutoEnable = false;
    separator->setEnabled(false);
    // The item is appended through the dispatcher, not with QMenu::addAction, so the dispatcher
    // knows about it.
    fw::MenuDispatcher::instance().appendItem(parent, separator);
}

void AppendTVX(QMenu *parent, const QString &text, const QVariant &tag, bool enabled, const PictureTVXPtr &icon,
               bool checked, const QString &name, bool autoEnable, qint32 index)
{
    auto *item = new fw::MenuItem(parent);
    if (icon)
        IconTVX(item, icon);
    item->setText(fw::escapedMnemonicText(text));
    item->Tag = tag;
    item->setEnabled(enabled);
    // Without checked, the item is left non-checkable, so it shows no check mark at all.
    if (checked) {
        item->setCheckable(true);
        item->setChecked(true);
    }
    item->setObjectName(name);
    item->AutoEnable = autoEnable;
    if (index != -1) {
        // Both the Index field and the property are set, so either source gives the same value.
        item->Index = index;
        item->setProperty(IndexProperty, index);
    }
    fw::MenuDispatcher::instance().appendItem(parent, item);
}

void IconTVX(QAction *item, const PictureTVXPtr &icon)
{
    // A nil pair, a nil 1x picture or an empty picture all clear the icon.
    if (!icon || !icon->Pic || icon->Pic->isEmpty()) {
        item->setIcon(QIcon());
        return;
    }
    // Only Pic is used, so high-density screens show the same pixels as ordinary ones.
    item->setIcon(QIcon(QPixmap::fromImage(icon->Pic->composedImage())));
}

} // namespace ExtensionMenu

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/services/ExtensionMenu.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPixmap>

namespace ExtensionMenu {

void AddSeparatorTVX(QMenu *parent)
{
    QAction *separator = parent->addSeparator();
    separator->setProperty(AutoEnableProperty, false);
    separator->setEnabled(false);
}

void AppendTVX(QMenu *parent, const QString &text, const QVariant &tag, bool enabled, const PictureTVXPtr &icon,
               bool checked, const QString &name, bool autoEnable, qint32 index)
{
    auto *item = new QAction(parent);
    if (icon)
        IconTVX(item, icon);
    // Menus treat "&" as the mnemonic marker; the text shows as given.
    item->setText(QString(text).replace(QLatin1Char('&'), QLatin1String("&&")));
    item->setData(tag);
    item->setEnabled(enabled);
    if (checked) {
        item->setCheckable(true);
        item->setChecked(true);
    }
    item->setObjectName(name);
    item->setProperty(AutoEnableProperty, autoEnable);
    if (index != -1)
        item->setProperty(IndexProperty, index);
    parent->addAction(item);
}

void IconTVX(QAction *item, const PictureTVXPtr &icon)
{
    if (!icon || !icon->Pic || icon->Pic->isEmpty()) {
        item->setIcon(QIcon());
        return;
    }
    item->setIcon(QIcon(QPixmap::fromImage(icon->Pic->composedImage())));
}

} // namespace ExtensionMenu

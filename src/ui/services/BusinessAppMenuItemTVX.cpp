// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/services/BusinessAppMenuItemTVX.h"

#include <QDesktopServices>
#include <QUrl>

BusinessAppMenuItemTVX::BusinessAppMenuItemTVX(QObject *parent) : fw::MenuItem(parent) {}

void BusinessAppMenuItemTVX::Event_EnableMenu()
{
    setEnabled(true);
}

bool BusinessAppMenuItemTVX::Event_Action()
{
    const FolderItem application = Tag.value<FolderItem>();
    if (!application.isNull())
        QDesktopServices::openUrl(QUrl::fromLocalFile(application.path()));
    return false;
}

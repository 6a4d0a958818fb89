// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/services/BusinessAppMenuItemTVX.h"

#include <QDesktopServices>
#include <QUrl>

BusinessAppMenuItemTVX::BusinessAppMenuItemTVX(QObject *parent) : QAction(parent)
{
    connect(this, &QAction::triggered, this, &BusinessAppMenuItemTVX::Event_Action);
}

void BusinessAppMenuItemTVX::Event_EnableMenu()
{
    setEnabled(true);
}

bool BusinessAppMenuItemTVX::Event_Action()
{
    const FolderItem application = data().value<FolderItem>();
    if (!application.isNull())
        QDesktopServices::openUrl(QUrl::fromLocalFile(application.path()));
    return false;
}

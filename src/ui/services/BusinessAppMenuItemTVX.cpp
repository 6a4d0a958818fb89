// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/services/BusinessAppMenuItemTVX.h"

#include "core/SwappableHook.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

SwappableHook<BusinessAppMenuItemTVX::Launcher> &launcher()
{
    static SwappableHook<BusinessAppMenuItemTVX::Launcher> hook;
    return hook;
}

} // namespace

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
    if (const Launcher installed = launcher().get())
        installed(application);
    else if (!application.isNull())
        QDesktopServices::openUrl(QUrl::fromLocalFile(application.path()));
    return false;
}

BusinessAppMenuItemTVX::Launcher BusinessAppMenuItemTVX::setLauncher(Launcher next)
{
    return launcher().exchange(std::move(next));
}

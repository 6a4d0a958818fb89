// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/services/BusinessAppMenuItemTVX.h"

#include "platform/system/DesktopEntry.h"

#include <QProcess>

BusinessAppMenuItemTVX::BusinessAppMenuItemTVX(QObject *parent) : fw::MenuItem(parent) {}

void BusinessAppMenuItemTVX::Event_EnableMenu()
{
    setEnabled(true);
}

bool BusinessAppMenuItemTVX::Event_Action()
{
    // The Tag is the application's desktop entry. Opening that file would
    // show it in an editor, so its Exec line is started instead, as the
    // desktop's own launcher does, without a shell.
    const FolderItem entryFile = Tag.value<FolderItem>();
    if (!entryFile.isNull()) {
        const QStringList command = DesktopEntry::read(entryFile.path()).execArguments();
        if (!command.isEmpty())
            QProcess::startDetached(command.first(), command.mid(1));
    }
    return false;
}

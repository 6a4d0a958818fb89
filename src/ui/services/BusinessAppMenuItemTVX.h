// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FolderItem.h"

#include <QAction>

// A menu item that opens the application file it carries in its tag (a
// FolderItem in data()). It is enabled in every enabling pass.
class BusinessAppMenuItemTVX : public QAction
{
    Q_OBJECT

public:
    explicit BusinessAppMenuItemTVX(QObject *parent = nullptr);

    // Kept for the menu's builder; the item never reads it.
    QString BundleUID;

    void Event_EnableMenu();
    // Asks the desktop to open the application and returns false, so the
    // choice goes on to other handlers as it always did.
    bool Event_Action();
};

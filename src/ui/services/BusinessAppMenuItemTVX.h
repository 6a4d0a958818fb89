// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filesystem/FolderItem.h"
#include "platform/gui/MenuDispatcher.h"

// A menu item that starts the application whose desktop entry it carries
// in its Tag (a FolderItem). It is enabled in every enabling pass.
class BusinessAppMenuItemTVX : public fw::MenuItem
{
    Q_OBJECT

public:
    explicit BusinessAppMenuItemTVX(QObject *parent = nullptr);

    // Kept for the menu's builder; the item never reads it.
    QString BundleUID;

    void Event_EnableMenu() override;
    // Starts the entry's Exec line (field codes removed, no shell) and
    // returns false, so the choice goes on to the other handlers as it
    // always did.
    bool Event_Action() override;
};

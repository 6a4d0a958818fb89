// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The front end of the update check, as the menu, the Check Now button and
// start-up call it.
namespace CoreBasicUI {

// Starts an update check with the appcast updater when one is loaded, else
// with the version-check engine. A check the user asked for (background
// false) is told in a message box why it cannot start; a background check
// only when there is no checker at all. The text is not read.
void ShowCheckForUpdates(const QString &unused, bool background);

} // namespace CoreBasicUI

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The front end of the update check.
namespace CoreBasicUI {

// Starts an update check through the program's update checker. A
// background check reports nothing; one the user asked for (background
// false) tells the user what came of it. The text is not read.
void ShowCheckForUpdates(const QString &unused, bool background);
// How many checks were started in this run, in the background and by the
// user.
qint32 updateChecksStarted(bool background);

} // namespace CoreBasicUI

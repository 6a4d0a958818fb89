// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The product's services that reach the preferences window.
namespace CoreWhiteLabel {

// The one way the preferences window opens: an open one is brought forward
// as it is (nothing reloaded, the same pane); otherwise a new one is built,
// filled and shown on the pane it showed when it last closed, centred on
// the screen of the frontmost window.
void ShowPreferencesWindow();
// Sets the check-at-launch box of the first open preferences window's
// Software Update pane; nothing without one.
void SoftwareUpdateRefreshAutoCheckGUI(bool checkAtLaunch);
// Every Software Update pane of every open window shows the progress (busy)
// or its idle display.
void SoftwareUpdateProgress(qint32 value, qint32 maximum, bool busy, const QString &message);

} // namespace CoreWhiteLabel

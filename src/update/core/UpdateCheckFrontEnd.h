// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

class LegacyUpdateEngine;
class SparkleTVX;
class WebNotices;

// The one way into an update check, and the four-hourly repetition of the
// update and notice checks. A user check (the menu item, Check Now) tells
// the user in a message box why it cannot start; a background check (at
// launch, every four hours) only records its outcome. The appcast updater
// serves when one is loaded, the version-check engine otherwise; a checker
// that is busy is never started again.
namespace UpdateCheckFrontEnd {

// The checkers of the run, set by start-up; nullptr when absent. The
// updater counts only when its framework loaded.
void setCheckers(LegacyUpdateEngine *engine, SparkleTVX *updater, bool updaterLoaded);

void ShowCheckForUpdates(bool background);

// One tick of the four-hour timer: nothing before start-up has been
// handled; then a background update check when CheckUpdatesAtStartup is on,
// and a notice check when WebNoticesCheckDisabled is off (both read afresh).
void TimerCheckWebGlobal(bool startupHandled, WebNotices *notices);

// Whether the computer is on a network (QNetworkInformation's
// reachability; with no backend it counts as connected). Tests force an
// answer; nullopt returns to the system's.
bool networkConnected();
void setNetworkConnectedForTesting(std::optional<bool> connected);

} // namespace UpdateCheckFrontEnd

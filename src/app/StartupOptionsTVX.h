// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Which optional steps the start-up sequence takes. Every option starts
// true.
class StartupOptionsTVX
{
public:
    StartupOptionsTVX() = default;

    // The Help menu keeps its help item.
    bool HasOnlineHelp = true;
    // The update checker is created and the start-up update check may run;
    // off, Check for Updates leaves the Help menu.
    bool UpdateCheckingAllowed = true;
    // The web-notice check may run at the end of start-up.
    bool WebNoticeCheckingAllowed = true;
    // The installed support files are checked against their inventory.
    bool CheckInventory = true;
    // An appcast updater framework is looked for and loaded.
    bool AllowSparkle = true;
};

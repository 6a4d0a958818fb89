// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/gui/Timer.h"

// The background checks that start-up sets to repeat every four hours:
// once start-up has been handled, the update check when
// "CheckUpdatesAtStartup" is on and the web-notice check unless
// "WebNoticesCheckDisabled" is on.
class TimerCheckWebGlobal : public Timer
{
    Q_OBJECT

public:
    explicit TimerCheckWebGlobal(QObject *parent = nullptr);

    void Action() override;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/TimerCheckWebGlobal.h"

#include "core/Startup.h"
#include "update/CoreWhiteLabel.h"
#include "update/core/UpdateCheckFrontEnd.h"
#include "update/core/WebNotices.h"

TimerCheckWebGlobal::TimerCheckWebGlobal(QObject *parent)
    : Timer(parent)
{
}

void TimerCheckWebGlobal::Action()
{
    // Each tick gives the front end two things: the start-up flag, read atomically, and a borrowed
    // raw pointer to the shared web-notice client. The front end decides which checks run.
    UpdateCheckFrontEnd::TimerCheckWebGlobal(Startup::ApplicationStartupHandled.load(),
                                             CoreWhiteLabel::xWebNoticeChecker().get());
}

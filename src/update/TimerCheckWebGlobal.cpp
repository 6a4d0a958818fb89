// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/TimerCheckWebGlobal.h"

#include "core/CorePreferences.h"
#include "core/Startup.h"
#include "update/CoreBasicUIUpdates.h"
#include "update/CoreWhiteLabel.h"

TimerCheckWebGlobal::TimerCheckWebGlobal(QObject *parent)
    : Timer(parent)
{
}

void TimerCheckWebGlobal::Action()
{
    if (!Startup::ApplicationStartupHandled.load())
        return;
    if (CorePreferences::GetPrefsBoolValue(QStringLiteral("CheckUpdatesAtStartup")))
        CoreBasicUI::ShowCheckForUpdates(QString(), true);
    if (!CorePreferences::GetPrefsBoolValue(QStringLiteral("WebNoticesCheckDisabled")))
        CoreWhiteLabel::CheckForWebNotices();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/core/UpdateHost.h"

#include "platform/system/DebugLog.h"

namespace {

// The one host shared by every engine, null until start-up installs one.
UpdateHost *installedHost = nullptr;

} // namespace

UpdateHost *UpdateHost::current()
{
    return installedHost;
}

UpdateHost *UpdateHost::install(UpdateHost *host)
{
    // Returning the previous host lets a caller put it back afterwards.
    UpdateHost *previous = installedHost;
    installedHost = host;
    return previous;
}

void UpdateHost::alert(const QString &text)
{
    if (installedHost)
        installedHost->showAlert(text);
    else
        DebugLog::write(text);
}

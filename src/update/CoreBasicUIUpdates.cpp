// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/CoreBasicUIUpdates.h"

#include "update/core/UpdateCheckFrontEnd.h"

namespace CoreBasicUI {

// Only the background flag is forwarded.
void ShowCheckForUpdates(const QString &unused, bool background)
{
    Q_UNUSED(unused);
    UpdateCheckFrontEnd::ShowCheckForUpdates(background);
}

} // namespace CoreBasicUI

// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/CoreBasicUIUpdates.h"

#include "ui/services/CoreBasicUIMessageBox.h"
#include "ui/services/CoreBasicUIServices.h"

namespace CoreBasicUI {

namespace {
qint32 s_backgroundChecks = 0;
qint32 s_userChecks = 0;
} // namespace

void ShowCheckForUpdates(const QString &unused, bool background)
{
    Q_UNUSED(unused);
    if (!xUpdateChecker())
        return;
    if (background) {
        ++s_backgroundChecks;
        return;
    }
    ++s_userChecks;
    // The version feed is not consulted yet; the user is told so rather
    // than left without an answer.
    MsgBoxTVX(QStringLiteral("Quillmarsh cannot check for updates yet.\n\n"
                             "Please look for a newer version on the Tavrel Software, Inc. web site."),
              false, true, false, nullptr);
}

qint32 updateChecksStarted(bool background)
{
    return background ? s_backgroundChecks : s_userChecks;
}

} // namespace CoreBasicUI

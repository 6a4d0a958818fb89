// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/StateFolders.h"

#include <QDir>
#include <QFile>

namespace StateFolders {

QString root()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative value such as "state" is ignored as well, giving the home folder's .local/state.
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/com.tavrel.quillmarsh");
}

bool preparePrivate(const QString &folder)
{
    // mkpath also succeeds when the folder already exists, so the call can be repeated.
    if (!QDir().mkpath(folder))
        return false;
    // Only the last folder gets mode 0700; parents that mkpath made keep the default permissions.
    return QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace StateFolders

// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ServerAuthInfo.h"

// Uses the nickname when it is not empty; otherwise builds Server:Port and puts Username and "@"
// in front when a user name is set.
QString ServerAuthInfo::GetDisplayName() const
{
    if (!Name.isEmpty())
        return Name;
    const QString hostAndPort = Server + QLatin1Char(':') + QString::number(Port);
    if (!Username.isEmpty())
        return Username + QLatin1Char('@') + hostAndPort;
    return hostAndPort;
}

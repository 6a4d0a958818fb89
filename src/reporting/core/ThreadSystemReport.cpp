// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/core/ThreadSystemReport.h"

#include "reporting/core/SystemProfile.h"

void ThreadSystemReport::Run()
{
    RequestGUIUpdate(true);
    if (!ObtainProfile)
        return;
    // Built apart and stored last: an exception or a kill leaves the
    // result empty, never half-written.
    // A journal that cannot be read is only logged: the report goes without
    // it, and the user is not troubled.
    const QString profile = SystemProfile::GetSystemProfile(true, ObjectCount);
    yieldPoint();
    SystemProfileResult = profile;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_services/AKTimer.h"

#include "platform/system/DebugLog.h"
#include "platform/system/FWErrors.h"
#include "ui/window_services/AKCore.h"

void AKTimer::Action()
{
    // An exception must not unwind through the event loop; the failed tick
    // is skipped and the queue stays as it was, so the next tick tries again.
    try {
        AKCore::FrameStep();
    } catch (const FWException &error) {
        DebugLog::write(QStringLiteral("Animation frame failed: ") + error.message());
    }
}

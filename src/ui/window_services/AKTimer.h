// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/gui/Timer.h"

// The animation kit's frame timer: every tick is one AKCore::FrameStep.
class AKTimer : public Timer
{
    Q_OBJECT

public:
    using Timer::Timer;

protected:
    void Action() override;
};

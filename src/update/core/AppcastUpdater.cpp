// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/core/AppcastUpdater.h"

std::unique_ptr<AppcastUpdater> AppcastUpdater::LoadFramework()
{
    return nullptr;
}

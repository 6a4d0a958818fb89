// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/core/UpdateHost.h"

namespace {

UpdateHost *installedHost = nullptr;

} // namespace

UpdateHost *UpdateHost::current()
{
    return installedHost;
}

UpdateHost *UpdateHost::install(UpdateHost *host)
{
    UpdateHost *previous = installedHost;
    installedHost = host;
    return previous;
}

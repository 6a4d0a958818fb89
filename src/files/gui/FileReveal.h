// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filesystem/FolderItem.h"

namespace FolderItemExtension {

// Shows the item selected in the user's file manager. Without a file manager
// that takes such a request, the folder holding the item is opened instead,
// and when nothing could be started to open it the user is told so. A nil
// or missing item only beeps.
void RevealTVX(const FolderItem &item);

} // namespace FolderItemExtension

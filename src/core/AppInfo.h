// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FolderItem.h"

#include <QString>

// What the core reads from the running application.
namespace AppInfo {

// The application's short version text ("1.2.3").
QString ShortVersion();
// The program's own executable. Throws NilObjectException when no
// application object exists yet.
FolderItem ExecutableFile();

} // namespace AppInfo

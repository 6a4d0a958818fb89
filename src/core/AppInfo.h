// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FWDate.h"
#include "platform/filesystem/FolderItem.h"

#include <QString>

#include <optional>

// What the core reads from the running application.
namespace AppInfo {

// The application's short version text ("1.2.3").
QString ShortVersion();
// The program's own executable. Throws NilObjectException when no
// application object exists yet.
FolderItem ExecutableFile();

// The numbers of the version the program was built as (the project's
// version); NonReleaseVersion is 0 for a release.
qint32 MajorVersion();
qint32 MinorVersion();
qint32 BugVersion();
qint32 NonReleaseVersion();
// "Quillmarsh 1.2.3".
QString LongVersion();
// The package the program comes in: its bundle identifier.
QString PackageInfo();
// The moment the build was configured (SOURCE_DATE_EPOCH when that was
// set); nullopt in a build that was given none.
std::optional<FWDate> BuildDate();

// Tests stand in other version numbers; a negative major number returns to
// the built ones.
void setVersionNumbersForTesting(qint32 major, qint32 minor, qint32 bug, qint32 nonRelease = 0);

} // namespace AppInfo

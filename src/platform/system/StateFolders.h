// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where the program keeps what outlives a run of it but is no preference:
// crash reports, delivery journals.
namespace StateFolders {

// $XDG_STATE_HOME/com.tavrel.quillmarsh, with ~/.local/state when the
// variable is not set or not an absolute path.
QString root();
// Makes the folder and its parents; the folder itself private to the user
// (0700). False when it cannot.
bool preparePrivate(const QString &folder);

} // namespace StateFolders

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/FileType.h"

// Makes the list pages' Import commands open the import window, whose
// list-file page opens files of the two types; start-up calls it once.
namespace ImportWindowFactory {

void install(const FileType &addressListType, const FileType &variableListType);

} // namespace ImportWindowFactory

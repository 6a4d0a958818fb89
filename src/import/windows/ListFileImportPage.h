// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/FileType.h"

class wndMessage;

// The "Import..." of the import window's list-file page: every list of a
// chosen list file becomes a new list of the message window, after its own
// lists, each with the next id; nothing is merged into a list it has.
namespace ListFileImportPage {

// Asks for a file of the type and reads it by the window's mode. Answers
// true when the import window is to close: the lists (none, when the file
// holds no "List") are in the window, which is marked changed. A cancelled
// dialog answers false; so does a file that cannot be read, after its
// message and a beep.
bool importInto(wndMessage &window, bool addressListMode, const FileType &fileType);

} // namespace ListFileImportPage

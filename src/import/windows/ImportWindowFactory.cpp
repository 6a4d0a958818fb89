// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/windows/ImportWindowFactory.h"

#include "import/windows/wndImport.h"
#include "message_window/ListWindowFactory.h"

namespace ImportWindowFactory {

// Registers, under the Import kind of message child window, a listWindowFactory for wndImport that
// is given both file types; nothing else happens here.
void install(const FileType &addressListType, const FileType &variableListType)
{
    wndMessage::setChildWindowFactory(MessageChildWindowKind::Import,
                                      listWindowFactory<wndImport>(addressListType, variableListType));
}

} // namespace ImportWindowFactory

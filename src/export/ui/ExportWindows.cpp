// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ui/ExportWindows.h"

#include "export/ui/wndExport.h"
#include "message_window/ListWindowFactory.h"

namespace ExportWindows {

// Gives the message window a factory for its Export child window that makes wndExport windows, set
// up with the address list and variable list file types.
void install(const FileType &addressListType, const FileType &variableListType)
{
    wndMessage::setChildWindowFactory(MessageChildWindowKind::Export,
                                      listWindowFactory<wndExport>(addressListType, variableListType));
}

} // namespace ExportWindows

// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ui/ExportWindows.h"

#include "export/ui/wndExport.h"
#include "message_window/wndMessage.h"

namespace ExportWindows {

void install(const FileType &addressListType, const FileType &variableListType)
{
    wndMessage::setChildWindowFactory(
        MessageChildWindowKind::Export,
        [addressListType, variableListType](wndMessage *wParent, bool addressListMode) {
            auto *window = new wndExport;
            window->wParent = wParent;
            window->AddressListMode = addressListMode;
            window->AddressListFileType = addressListType;
            window->VariableListFileType = variableListType;
            return MessageChildWindow{window, [window] { window->ConfigureControls(); }};
        });
}

} // namespace ExportWindows

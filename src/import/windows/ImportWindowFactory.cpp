// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/windows/ImportWindowFactory.h"

#include "import/windows/wndImport.h"
#include "message_window/wndMessage.h"

namespace ImportWindowFactory {

void install(const FileType &addressListType, const FileType &variableListType)
{
    wndMessage::setChildWindowFactory(
        MessageChildWindowKind::Import,
        [addressListType, variableListType](wndMessage *parent, bool addressListMode) {
            auto *window = new wndImport;
            window->wParent = parent;
            window->AddressListMode = addressListMode;
            window->AddressListFileType = addressListType;
            window->VariableListFileType = variableListType;
            return MessageChildWindow{window, [window] { window->ConfigureControls(); }};
        });
}

} // namespace ImportWindowFactory

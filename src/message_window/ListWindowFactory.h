// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/FileType.h"
#include "message_window/wndMessage.h"

// The factory of the import or export window: made with its wParent and
// mode, and the file types of the list files it reads or writes; its
// ConfigureControls runs before it is shown.
template<typename Window>
MessageChildWindowFactory listWindowFactory(const FileType &addressListType, const FileType &variableListType)
{
    return [addressListType, variableListType](wndMessage *wParent, bool addressListMode) {
        auto *window = new Window;
        window->wParent = wParent;
        window->AddressListMode = addressListMode;
        window->AddressListFileType = addressListType;
        window->VariableListFileType = variableListType;
        return MessageChildWindow{window, [window] { window->ConfigureControls(); }};
    };
}

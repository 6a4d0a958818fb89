// SPDX-License-Identifier: GPL-3.0-or-later
#include "flagging/windows/FlaggingWindowFactory.h"

#include "flagging/windows/wndFlagFromFile.h"
#include "flagging/windows/wndFlagFromMailbox.h"
#include "message_window/wndMessage.h"

namespace FlaggingWindowFactory {

void install()
{
    // Both factories ignore their bool argument and set wParent before handing the window back;
    // only the mailbox sheet supplies a follow-up call, to ConfigureControls, while the file sheet
    // passes an empty one.
    wndMessage::setChildWindowFactory(MessageChildWindowKind::FlagFromFile, [](wndMessage *parent, bool) {
        auto *window = new wndFlagFromFile;
        window->wParent = parent;
        return MessageChildWindow{window, {}};
    });
    wndMessage::setChildWindowFactory(MessageChildWindowKind::FlagFromMailbox, [](wndMessage *parent, bool) {
        auto *window = new wndFlagFromMailbox;
        window->wParent = parent;
        return MessageChildWindow{window, [window] { window->ConfigureControls(); }};
    });
}

} // namespace FlaggingWindowFactory

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class WindowTVX;
class wndMessage;

// A window opened on a message window closes with it, before the message
// window asks about unsaved changes. A window shown on it with
// ShowModalWithin or ShowWithin belongs to it already; one shown on its own
// names its message window in this property (a QObject pointer), set when
// it is made.
inline constexpr char kMessageParentProperty[] = "wParent";

// The windows the list pages open on the shown list and that live in
// libraries above the message window: import, export and the two flagging
// windows. Each library installs a factory for its kinds at start-up
// (wndMessage::setChildWindowFactory); a command whose kind has none beeps.
enum class MessageChildWindowKind {
    Import, // wndImport
    Export, // wndExport
    FlagFromFile, // wndFlagFromFile
    FlagFromMailbox, // wndFlagFromMailbox
};

// A window a factory made, not yet shown.
struct MessageChildWindow
{
    // Made with its wParent set to the message window and, for import and
    // export, its AddressListMode set. The opener shows it with
    // ShowModalWithin on the message window and deletes it once it has
    // closed (unless it is already gone); it does nothing else afterwards:
    // the window brings its results into the document itself.
    WindowTVX *window = nullptr;
    // The window's ConfigureControls, run before it is shown; empty for a
    // window that has none (wndFlagFromFile).
    std::function<void()> configureControls;
};

// addressListMode: true from the Address Lists page, false from the
// Variable Lists page; always true for the flagging windows. A factory
// that answers no window leaves the command without effect.
using MessageChildWindowFactory = std::function<MessageChildWindow(wndMessage *wParent, bool addressListMode)>;

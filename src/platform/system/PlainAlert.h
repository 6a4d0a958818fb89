// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

// The plain message box of the windows' callers below the widget kit: one
// text and an OK button, shown modally; the call returns when the user has
// closed it. The program installs a QMessageBox behind it at start-up; tests
// install a recorder. Without a handler (a tool run without a GUI) the text
// goes to stderr.
//
// Only the main thread shows a box. The libraries return their failures to
// their callers, and a worker hands its failures to its owner as data, so no
// alert should come from another thread; one that does goes to the debug log
// and the call returns at once, so a worker never waits on a dialog.
namespace PlainAlert {

void show(const QString &text);

using Handler = std::function<void(const QString &text)>;
// Returns the previous handler.
Handler setHandler(Handler handler);

} // namespace PlainAlert

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

// The plain message box of the low layers: one text and an OK button, shown
// modally; the call returns when the user has closed it. The program installs
// a QMessageBox behind it at start-up; tests install a recorder. Without a
// handler (a tool run without a GUI) the text goes to stderr.
namespace PlainAlert {

void show(const QString &text);

using Handler = std::function<void(const QString &text)>;
// Returns the previous handler.
Handler setHandler(Handler handler);

} // namespace PlainAlert

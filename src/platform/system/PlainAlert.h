// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The plain message box of the windows' callers below the widget kit: one
// text and an OK button, shown modally; the call returns when the user has
// closed it. The program installs a QMessageBox behind it at start-up; tests
// install a recorder. Without a handler (a tool run without a GUI) the text
// goes to stderr.
//
// Only the main thread shows a box, so a worker never waits on a dialog. The
// libraries return their failures to their callers; an alert raised on a
// worker thread all the same goes to that thread's sink (the worker keeps it
// for its owner, which shows it), or without one to the debug log, and the
// call returns at once.
namespace PlainAlert {

void show(const QString &text);
// Each text in turn, on the main thread: what a worker kept for its owner.
void showEach(const QStringList &texts);

using Handler = std::function<void(const QString &text)>;
// Returns the previous handler.
Handler setHandler(Handler handler);

// Where alerts raised on the calling thread go instead of a box; an empty
// sink gives the thread back to the default. Returns the previous one.
Handler setThreadSink(Handler sink);

} // namespace PlainAlert

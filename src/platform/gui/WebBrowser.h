// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace fw {

// Opens the address with the desktop's handler of it: the web browser, the
// mail program for a "mailto:" address, the file manager for a folder.
// When none could be started (none installed, no desktop to ask) the desktop
// says nothing, so the user is told in the plain message box: the title,
// then that no such program could be started to show `shown`. `program`
// names that program where the address cannot tell it (a downloaded
// package's installer); empty, it follows from the address. Every link,
// page, folder and package the program opens outside goes through here.
void openInBrowser(const QUrl &url, const QString &title, const QString &shown, const QString &program = QString());

// Tests answer in place of the desktop. Returns the previous hook; an empty
// hook gives the desktop back.
using BrowserHook = std::function<bool(const QUrl &url)>;
BrowserHook setBrowserHook(BrowserHook hook);

} // namespace fw

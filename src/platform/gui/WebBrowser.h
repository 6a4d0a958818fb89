// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

#include <functional>

namespace fw {

// Opens the address in the user's web browser, the desktop's handler of its
// scheme. False when none could be started (no browser installed, no
// desktop to ask): the caller tells the user, as the desktop says nothing.
bool openInBrowser(const QUrl &url);

// Tests answer in place of the desktop. Returns the previous hook; an empty
// hook gives the desktop back.
using BrowserHook = std::function<bool(const QUrl &url)>;
BrowserHook setBrowserHook(BrowserHook hook);

} // namespace fw

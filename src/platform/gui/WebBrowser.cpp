// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/WebBrowser.h"

#include <QDesktopServices>

namespace fw {

namespace {
BrowserHook s_hook;
} // namespace

bool openInBrowser(const QUrl &url)
{
    if (s_hook)
        return s_hook(url);
    return QDesktopServices::openUrl(url);
}

BrowserHook setBrowserHook(BrowserHook hook)
{
    return std::exchange(s_hook, std::move(hook));
}

} // namespace fw

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/WebBrowser.h"

#include "platform/system/PlainAlert.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace fw {

namespace {

BrowserHook s_hook;

// The program the desktop would have started for the address, as the user
// would look for it.
QString handlerName(const QUrl &url)
{
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("mail program");
    if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir())
        return QStringLiteral("file manager");
    return QStringLiteral("web browser");
}

} // namespace

void openInBrowser(const QUrl &url, const QString &title, const QString &shown, const QString &program)
{
    if (s_hook ? s_hook(url) : QDesktopServices::openUrl(url))
        return;
    PlainAlert::show(QStringLiteral("%1\n\nNo %2 could be started to show %3. Please install a %2 or choose a default "
                                    "one, and try again.")
                         .arg(title, program.isEmpty() ? handlerName(url) : program, shown));
}

BrowserHook setBrowserHook(BrowserHook hook)
{
    return std::exchange(s_hook, std::move(hook));
}

} // namespace fw

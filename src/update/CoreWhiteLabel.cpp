// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/CoreWhiteLabel.h"

#include "files/FilePaths.h"
#include "platform/gui/WindowRegistry.h"
#include "ui/services/CoreBasicUIMessageBox.h"
#include "ui/services/MenuItems.h"
#include "update/WebNotices.h"
#include "update/wndVersionHistory.h"

#include <QAction>

namespace CoreWhiteLabel {

namespace {

void enable(QAction *item)
{
    if (item)
        item->setEnabled(true);
}

// Enabled, with "^0" in its text made the product's name.
void enableNamed(QAction *item)
{
    if (!item)
        return;
    item->setEnabled(true);
    QString text = item->text();
    if (text.contains(QLatin1String("^0")))
        item->setText(text.replace(QLatin1String("^0"), ProductName()));
}

template<typename Window>
Window *openWindow()
{
    fw::WindowRegistry &registry = fw::WindowRegistry::instance();
    for (int i = 0; i < registry.windowCount(); ++i) {
        if (auto *window = qobject_cast<Window *>(registry.window(i)))
            return window;
    }
    return nullptr;
}

} // namespace

QString ProductName()
{
    return QStringLiteral("Quillmarsh");
}

QString CompanyName()
{
    return QStringLiteral("Tavrel Software, Inc.");
}

QString ProductDescription()
{
    return QStringLiteral("Send out fully customized newsletters, invitations, and other announcements with great ease.");
}

QString CopyrightNotice()
{
    return QStringLiteral("Copyright \u00A9 [THIS_YEAR] ") + CompanyName() + QStringLiteral(" All rights reserved.");
}

QUrl SupportPageURL()
{
    const FolderItem readMe = FolderItemExtension::GetLocalSupportFileTVX(false, QStringLiteral("README.md"));
    return readMe ? QUrl::fromLocalFile(readMe.path()) : QUrl();
}

std::shared_ptr<WebNotices> &xWebNoticeChecker()
{
    static std::shared_ptr<WebNotices> checker;
    return checker;
}

void CheckForWebNotices()
{
    const std::shared_ptr<WebNotices> &checker = xWebNoticeChecker();
    if (!checker || checker->isBusy())
        return;
    checker->requestCheck();
}

QString UpdateCheckSparkleURL()
{
    return QString();
}

void StartupExtras()
{
    CreateBusinessMenu();
}

void CreateBusinessMenu()
{
    // The maker has no other applications on this platform: no menu.
}

void EnableHelpMenuItems()
{
    enable(MenuItems::HelpCheckforUpdates());
    enableNamed(MenuItems::HelpAbout());
    enableNamed(MenuItems::HelpHelp());
    enable(MenuItems::HelpReleaseNotes());
    enable(MenuItems::HelpReportaBug());
}

void ShowReleaseNotes()
{
    const FolderItem history = FolderItemExtension::GetLocalSupportFileTVX(false, QStringLiteral("versionhistory.html"));
    if (!history || !history.exists()) {
        CoreBasicUI::MsgBoxTVX(QStringLiteral("The version history could not be found.\n\n"
                                              "This copy of Quillmarsh is likely damaged. Please download and "
                                              "install a fresh copy from the Tavrel Software, Inc. web site."),
                               false, true, false, nullptr);
        return;
    }
    wndVersionHistory *window = openWindow<wndVersionHistory>();
    if (!window)
        window = new wndVersionHistory;
    window->showFile(history);
    window->Show(QString(), false);
}

} // namespace CoreWhiteLabel

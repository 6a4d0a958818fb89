// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/CoreWhiteLabel.h"

#include "platform/filesystem/FilePaths.h"
#include "platform/gui/MenuDispatcher.h"
#include "platform/gui/WindowRegistry.h"
#include "platform/system/SystemInformation.h"
#include "ui/services/BusinessAppMenuItemTVX.h"
#include "ui/services/MenuItems.h"
#include "ui/text/html/HTMLViewerTVX.h"
#include "ui/window_services/CoreBasicUIMessageBox.h"
#include "update/core/BusinessApps.h"
#include "update/core/WebNotices.h"
#include "update/wndVersionHistory.h"
#include "web/ServiceAddresses.h"

#include <QAction>
#include <QIcon>
#include <QLocale>

namespace CoreWhiteLabel {

namespace {

// Takes null, because a menu item may not exist.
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
    // Every "^0" in the text is replaced, not just the first.
    if (text.contains(QLatin1String("^0")))
        item->setText(text.replace(QLatin1String("^0"), ProductName()));
}

// Returns the first registered window of that type, in registry order, or null if there is none.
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
    // Gives an empty QUrl when the configured help address is not a web address.
    const QString address = ServiceAddresses::OnlineHelpURL();
    return ServiceAddresses::isWebAddress(address) ? QUrl(address) : QUrl();
}

std::shared_ptr<WebNotices> &xWebNoticeChecker()
{
    // A function-local static that stays empty until something assigns through the returned
    // reference. While it is empty, CheckForWebNotices does nothing.
    static std::shared_ptr<WebNotices> checker;
    return checker;
}

void CheckForWebNotices()
{
    if (const std::shared_ptr<WebNotices> &checker = xWebNoticeChecker())
        checker->CheckForWebNotices();
}

QString UpdateCheckURL()
{
    return ServiceAddresses::UpdateCheckURL();
}

QString UpdateCheckSparkleURL()
{
    return ServiceAddresses::UpdateCheckSparkleURL();
}

void StartupExtras()
{
    CreateBusinessMenu();
}

void CreateBusinessMenu()
{
    // Looked up by locale name and executable path. When nothing is found, no menu is added at
    // all.
    const QList<BusinessApps::Item> items =
        BusinessApps::find(QLocale().name(), SystemInformation::executablePath());
    if (items.isEmpty())
        return;
    fw::MenuDispatcher &menus = fw::MenuDispatcher::instance();
    QMenu *menu = menus.addMenu(QStringLiteral("TavrelMenu"), QStringLiteral("Tavrel"));
    for (const BusinessApps::Item &app : items) {
        auto *item = new BusinessAppMenuItemTVX(menu);
        item->setObjectName(QStringLiteral("BusinessAppMenuItem"));
        item->setText(fw::escapedMnemonicText(app.text));
        // Each item carries its entry file as Tag and its bundle id, for use when it is chosen.
        item->Tag = QVariant::fromValue(FolderItem(app.entryFile));
        item->BundleUID = app.bundleId;
        item->setIcon(QIcon::fromTheme(app.iconName));
        // Checkable only when marked checked, so unchecked entries act as plain commands.
        item->setCheckable(app.checked);
        item->setChecked(app.checked);
        menus.appendItem(menu, item);
    }
}

void EnableHelpMenuItems()
{
    // Only About and Help go through enableNamed and get the product name in their text.
    enable(MenuItems::HelpCheckforUpdates());
    enableNamed(MenuItems::HelpAbout());
    enableNamed(MenuItems::HelpHelp());
    enable(MenuItems::HelpReleaseNotes());
    enable(MenuItems::HelpReportaBug());
}

void ShowReleaseNotes()
{
    // The file check comes before the search for an open window.
    const FolderItem history = FolderItemExtension::GetLocalSupportFileTVX(false, QStringLiteral("versionhistory.html"));
    // Told even while a history window is open: the file has gone since.
    if (!history || !history.exists()) {
        CoreBasicUI::MsgBoxTVX(QStringLiteral("Failed to locate the version history for this product.\n\n"
                                              "Please redownload and install this application. If the problem "
                                              "persists, please contact ")
                                   + CompanyName() + QStringLiteral("."),
                               false, true, false, nullptr);
        return;
    }
    if (wndVersionHistory *open = openWindow<wndVersionHistory>()) {
        // Brought forward as it is, without loading the page again.
        open->show();
        open->raise();
        open->activateWindow();
        fw::WindowRegistry::instance().bringToFront(open);
        return;
    }
    // A new window loads the local file and is shown activated.
    auto *window = new wndVersionHistory;
    window->htmlMessage()->load(QUrl::fromLocalFile(history.path()));
    window->Show(QString(), false);
}

} // namespace CoreWhiteLabel

// SPDX-License-Identifier: GPL-3.0-or-later
// The commands the application serves without a window, bound by item
// name, and the application's part of every enabling pass.
#include "app/App.h"

#include "app/RecentMenuItem.h"
#include "platform/gui/MenuDispatcher.h"
#include "platform/gui/WebBrowser.h"
#include "reporting/BugReporter.h"
#include "ui/services/CoreBasicUIServices.h"
#include "ui/services/MenuItems.h"
#include "ui/window_services/AboutWindow.h"
#include "ui/windows/WindowMenu.h"
#include "update/CoreBasicUIUpdates.h"
#include "update/CoreWhiteLabel.h"

#include <QAction>

namespace {

// Skips a null item, so an item the lookup does not find leaves the enabling pass unharmed.
void enable(QAction *item)
{
    if (item)
        item->setEnabled(true);
}

} // namespace

void App::bindMenuHandler(const QString &itemName, std::function<bool()> handler)
{
    m_menuHandlers.insert(itemName, std::move(handler));
}

// Every handler captures this App, so the bindings hold only while the App exists; the names are
// the item names given in MainMenuBar, and a handler's true reports the command as served.
void App::bindMenuHandlers()
{
    bindMenuHandler(QStringLiteral("FileNew"), [this] { return _FileNew_Action(); });
    bindMenuHandler(QStringLiteral("FileOpen"), [this] { return _FileOpen_Action(); });
    bindMenuHandler(QStringLiteral("EditPreferences"), [this] { return _EditPreferences_Action(); });
    bindMenuHandler(QStringLiteral("HelpAbout"), [this] { return _HelpAbout_Action(); });
    bindMenuHandler(QStringLiteral("HelpCheckforUpdates"), [this] { return _HelpCheckforUpdates_Action(); });
    bindMenuHandler(QStringLiteral("HelpHelp"), [this] { return _HelpHelp_Action(); });
    bindMenuHandler(QStringLiteral("HelpReleaseNotes"), [this] { return _HelpReleaseNotes_Action(); });
    bindMenuHandler(QStringLiteral("HelpReportaBug"), [this] { return _HelpReportaBug_Action(); });
    // The Open Recent entries carry their index to the handler themselves.
    RecentMenuItem::setHandler([this](qint32 index) { return _RecentArray_Action(index); });
    bindMenuHandler(QStringLiteral("WindowBringAlltoFront"), [this] { return _WindowBringAlltoFront_Action(); });
    // Quit always reports itself served, whatever quitApplication does.
    bindMenuHandler(QStringLiteral("FileQuit"), [this] {
        quitApplication();
        return true;
    });
}

// Looks the name up once: a name with no bound handler yields false without calling anything,
// otherwise the handler's own result is returned, so "FileSave", which is not bound here, answers
// false.
bool App::handleMenuItem(const QString &name)
{
    const auto handler = m_menuHandlers.constFind(name);
    return handler != m_menuHandlers.cend() && (*handler)();
}

void App::enableMenuItems()
{
    Event_EnableMenuItems();
}

// Recent entries follow the layout of rebuildRecentMenu: with 3 files, entries 0 to 2 and the
// Clear Menu entry at 4 are enabled and the separator at 3 is left alone; with no files none of
// them is enabled here.
void App::Event_EnableMenuItems()
{
    enable(MenuItems::FileNew());
    enable(MenuItems::FileOpen());
    enable(MenuItems::FileOpenRecent());
    const qint32 count = qint32(RecentFiles.size());
    for (qint32 index = 0; index < count; ++index)
        enable(MenuItems::RecentArray(index));
    if (count > 0)
        enable(MenuItems::RecentArray(count + 1));
    enable(MenuItems::EditPreferences());
    CoreBasicUI::WindowMenuEnable();
    CoreWhiteLabel::EnableHelpMenuItems();
}

// Like each action below, it returns true once its call is made, so the dispatcher sees the
// command as handled.
bool App::_EditPreferences_Action()
{
    CoreWhiteLabel::ShowPreferencesWindow();
    return true;
}

bool App::_HelpAbout_Action()
{
    CoreBasicUI::ShowAboutWindow();
    return true;
}

bool App::_HelpCheckforUpdates_Action()
{
    CoreBasicUI::ShowCheckForUpdates(QString(), false);
    return true;
}

bool App::_HelpHelp_Action()
{
    // An invalid address opens nothing, yet the command still counts as served.
    const QUrl page = CoreWhiteLabel::SupportPageURL();
    if (page.isValid()) {
        fw::openInBrowser(page, QStringLiteral("Quillmarsh Help could not be opened."),
                          QStringLiteral("the help pages at ") + page.toString());
    }
    return true;
}

bool App::_HelpReleaseNotes_Action()
{
    CoreWhiteLabel::ShowReleaseNotes();
    return true;
}

bool App::_HelpReportaBug_Action()
{
    BugReporter::ShowInteractiveBugReporter();
    return true;
}

bool App::_WindowBringAlltoFront_Action()
{
    CoreBasicUI::ActivateApplication();
    return true;
}

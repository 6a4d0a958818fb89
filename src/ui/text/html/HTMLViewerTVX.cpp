// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/text/html/HTMLViewerTVX.h"

#include "files/TextFiles.h"
#include "platform/filesystem/TempFiles.h"
#include "platform/system/DebugLog.h"
#include "platform/system/SwappableHook.h"
#include "ui/services/MenuItems.h"
#include "ui/window_services/CoreBasicUIMessageBox.h"

#include <QDesktopServices>
#include <QFile>
#include <QWebEngineSettings>

namespace {

SwappableHook<HTMLViewerPage::LinkOpener> &linkOpener()
{
    static SwappableHook<HTMLViewerPage::LinkOpener> hook;
    return hook;
}

// Only web and mail links leave the viewer: a page could otherwise have
// the desktop open any local file or hand a custom scheme to its handler.
bool opensInBrowser(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

const QString kNoTemporaryItem = QStringLiteral(
    "Could not load temporary HTML page because a temporary item could not be allocated on the startup disk.\n\n"
    "Please ensure you have permission to write to this disk.");
const QString kWrittenFileMissing = QStringLiteral(
    "Failed to find temporary HTML page after it was written to the disk.\n\n"
    "The temporary file may have been deleted before it could be read, or you may have not had permission to "
    "create this file in the computer's temporary folder.");

} // namespace

HTMLViewerPage::HTMLViewerPage(QObject *parent)
    : QWebEnginePage(parent)
{
    QWebEngineSettings *options = settings();
    options->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    options->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    options->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    options->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    // The pages are written as UTF-8 without a mark; a page that names no
    // character set is read as such.
    options->setDefaultTextEncoding(QStringLiteral("utf-8"));
}

HTMLViewerPage::LinkOpener HTMLViewerPage::setLinkOpener(LinkOpener opener)
{
    return linkOpener().exchange(std::move(opener));
}

bool HTMLViewerPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (type != NavigationTypeLinkClicked)
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    if (opensInBrowser(url)) {
        if (const LinkOpener opener = linkOpener().get())
            opener(url);
        else
            QDesktopServices::openUrl(url);
    }
    return false;
}

HTMLViewerTVX::HTMLViewerTVX(QWidget *parent)
    : QWebEngineView(parent)
{
    setPage(new HTMLViewerPage(this));
}

HTMLViewerTVX::~HTMLViewerTVX()
{
    Destructor();
}

void HTMLViewerTVX::LoadTemporaryPageTVX(const QString &html)
{
    const FolderItem file = FolderItemExtension::GetTempFolderItemTVX(true, QStringLiteral(".html"));
    if (file.isNull()) {
        CoreBasicUI::MsgBoxTVX(kNoTemporaryItem, false, true, false, nullptr);
        return;
    }
    // The empty page it was to fill would otherwise stay in the temporary
    // folder.
    if (const Failure failure = FolderItemExtension::SaveInfoToFileTVX(file, TaggedText::fromString(html));
        failure.failed()) {
        failure.show();
        QFile::remove(file.path());
        return;
    }
    if (!file.exists()) {
        CoreBasicUI::MsgBoxTVX(kWrittenFileMissing, false, true, false, nullptr);
        return;
    }
    load(QUrl::fromLocalFile(file.path()));
    xLoadTempPages.append(file);
}

void HTMLViewerTVX::enableMenuItems()
{
    if (QAction *copy = MenuItems::ItemNamed(QStringLiteral("EditCopy")); copy && hasSelection())
        copy->setEnabled(true);
    if (QAction *selectAll = MenuItems::EditSelectAll())
        selectAll->setEnabled(true);
}

bool HTMLViewerTVX::handleMenuItem(const QString &name)
{
    static const QList<std::pair<QString, QWebEnginePage::WebAction>> actions = {
        {QStringLiteral("EditCopy"), QWebEnginePage::Copy},
        {QStringLiteral("EditCut"), QWebEnginePage::Cut},
        {QStringLiteral("EditPaste"), QWebEnginePage::Paste},
        {QStringLiteral("EditSelectAll"), QWebEnginePage::SelectAll},
    };
    for (const auto &[item, action] : actions) {
        if (name == item) {
            triggerPageAction(action);
            return true;
        }
    }
    return false;
}

void HTMLViewerTVX::Destructor()
{
    for (auto it = xLoadTempPages.crbegin(); it != xLoadTempPages.crend(); ++it) {
        const FolderItem &file = *it;
        if (file.isNull() || !file.exists())
            continue;
        if (!QFile::remove(file.path()))
            DebugLog::write(QStringLiteral("Failed to delete temporary HTML file at: ") + file.path());
    }
    xLoadTempPages.clear();
}

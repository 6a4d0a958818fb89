// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/text/html/engine/HTMLViewerPage.h"

#include <QWebEngineSettings>

namespace {

// Only web and mail links leave the viewer: a page could otherwise have
// the desktop open any local file or hand a custom scheme to its handler.
bool opensInBrowser(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

} // namespace

HTMLViewerPage::HTMLViewerPage(LinkOpener opener, QObject *parent)
    : QWebEnginePage(parent)
    , m_opener(std::move(opener))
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

bool HTMLViewerPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (type != NavigationTypeLinkClicked)
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    if (opensInBrowser(url) && m_opener)
        m_opener(url);
    return false;
}

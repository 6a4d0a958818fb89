// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWebEnginePage>

#include <functional>

// The page of the HTML viewer. Pages come from outside (release notes,
// notices), so they run without scripts or plug-ins and cannot reach other
// files or the network from their local file; a link the user clicks is
// handed to the opener (which sends web and mail links to the desktop's
// browser) instead of being followed in the viewer.
class HTMLViewerPage : public QWebEnginePage
{
    Q_OBJECT

public:
    using LinkOpener = std::function<void(const QUrl &url)>;
    explicit HTMLViewerPage(LinkOpener opener, QObject *parent = nullptr);

    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    LinkOpener m_opener;
};

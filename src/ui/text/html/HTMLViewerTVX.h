// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filesystem/FolderItem.h"
#include "platform/gui/MenuDispatcher.h"

#include <QList>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>

// The page of the HTML viewer. Pages come from outside (release notes,
// notices), so they run without scripts or plug-ins and cannot reach other
// files or the network from their local file; a link the user clicks opens
// in the desktop's browser instead of in the viewer.
class HTMLViewerPage : public QWebEnginePage
{
    Q_OBJECT

public:
    explicit HTMLViewerPage(QObject *parent = nullptr);

    // How clicked links are opened: the desktop's handler, or a test's.
    // Returns the previous opener; an empty one restores the desktop's.
    using LinkOpener = std::function<void(const QUrl &url)>;
    static LinkOpener setLinkOpener(LinkOpener opener);

    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
};

// A web view that shows HTML text through temporary files: each page is
// written to a file of its own, readable by the user alone, and every file
// the viewer loaded is deleted when the viewer goes (the last one first).
// While it has the focus the Edit menu's Copy, Cut, Paste and Select All go
// to the page; Copy (with a selection) and Select All are enabled.
class HTMLViewerTVX : public QWebEngineView, public fw::MenuTarget
{
    Q_OBJECT

public:
    explicit HTMLViewerTVX(QWidget *parent = nullptr);
    ~HTMLViewerTVX() override;

    // Writes the text to a new temporary file and loads it. A failure is
    // shown to the user and nothing is loaded.
    void LoadTemporaryPageTVX(const QString &html);

    // The files loaded so far, first to last.
    const QList<FolderItem> &temporaryPages() const { return xLoadTempPages; }

    void enableMenuItems() override;
    bool handleMenuItem(const QString &name) override;

private:
    void Destructor();

    QList<FolderItem> xLoadTempPages;
};

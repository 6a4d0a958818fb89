// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filesystem/FolderItem.h"
#include "platform/gui/MenuDispatcher.h"

#include <QList>
#include <QUrl>
#include <QWidget>

#include <memory>

class HTMLEngineView;

// A web view that shows HTML text through temporary files: each page is
// written to a file of its own, readable by the user alone, and every file
// the viewer loaded is deleted when the viewer goes (the last one first).
// While it has the focus the Edit menu's Copy, Cut, Paste and Select All go
// to the page; Copy (with a selection) and Select All are enabled.
//
// Pages come from outside (release notes, notices), so they run without
// scripts or plug-ins and cannot reach other files or the network from their
// local file; a web or mail link the user clicks opens in the desktop's
// browser instead of in the viewer.
//
// The web view itself fills the viewer; it comes from the web engine's
// library, loaded when the first viewer is made (HTMLEngineLoader).
class HTMLViewerTVX : public QWidget, public fw::MenuTarget
{
    Q_OBJECT

public:
    explicit HTMLViewerTVX(QWidget *parent = nullptr);
    ~HTMLViewerTVX() override;

    // Writes the text to a new temporary file and loads it. A failure is
    // shown to the user and nothing is loaded.
    void LoadTemporaryPageTVX(const QString &html);
    void load(const QUrl &url);
    QUrl url() const;
    bool hasSelection() const;

    // The files loaded so far, first to last.
    const QList<FolderItem> &temporaryPages() const { return xLoadTempPages; }

    // The web engine's view (a QWebEngineView), nullptr when the engine
    // could not be loaded.
    QWidget *engineView() const;

    void enableMenuItems() override;
    bool handleMenuItem(const QString &name) override;

Q_SIGNALS:
    void loadStarted();
    void loadFinished(bool ok);

private:
    void Destructor();

    std::unique_ptr<HTMLEngineView> m_engine;
    QList<FolderItem> xLoadTempPages;
};

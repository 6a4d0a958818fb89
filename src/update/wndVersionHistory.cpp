// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/wndVersionHistory.h"

#include "ui/text/html/HTMLViewerTVX.h"

#include <QUrl>
#include <QVBoxLayout>

wndVersionHistory::wndVersionHistory(QWidget *parent)
    : WindowTVX(parent, fw::FrameType::Document, true)
{
    setObjectName(QStringLiteral("wndVersionHistory"));
    setWindowTitle(QStringLiteral("Version History"));
    resize(600, 500);
    // Its links open in the desktop's browser.
    m_viewer = new HTMLViewerTVX(contentArea());
    m_viewer->setObjectName(QStringLiteral("htmlViewer"));
    auto *layout = new QVBoxLayout(contentArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_viewer);
}

void wndVersionHistory::showFile(const FolderItem &file)
{
    m_viewer->load(QUrl::fromLocalFile(file.path()));
}

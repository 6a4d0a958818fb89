// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/wndVersionHistory.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

wndVersionHistory::wndVersionHistory(QWidget *parent)
    : WindowTVX(parent, fw::FrameType::Document, true)
{
    setObjectName(QStringLiteral("wndVersionHistory"));
    setWindowTitle(QStringLiteral("Version History"));
    resize(600, 500);
    m_viewer = new QTextBrowser(contentArea());
    m_viewer->setObjectName(QStringLiteral("htmlViewer"));
    m_viewer->setOpenExternalLinks(true);
    auto *layout = new QVBoxLayout(contentArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_viewer);
}

void wndVersionHistory::showFile(const FolderItem &file)
{
    m_viewer->setSource(QUrl::fromLocalFile(file.path()));
}

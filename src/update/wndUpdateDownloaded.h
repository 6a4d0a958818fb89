// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filesystem/FolderItem.h"
#include "update/SoftwareUpdateWindow.h"

// Hands a verified update package over to the user: where it was saved,
// and how to install it with the system's package installer. The program
// never replaces its own files.
class wndUpdateDownloaded : public SoftwareUpdateWindow
{
    Q_OBJECT

public:
    wndUpdateDownloaded(const QString &version, const FolderItem &package, QWidget *parent = nullptr);

    FolderItem package() const { return m_package; }
    fw::Label *lblExplanation() const { return m_explanation; }
    QPushButton *btnShowInFolder() const { return m_show; }
    QPushButton *btnOpenPackage() const { return m_open; }
    QPushButton *btnDone() const { return m_done; }

private:
    void btnShowInFolder_Action();
    void btnOpenPackage_Action();

    FolderItem m_package;
    fw::Label *m_explanation = nullptr;
    QPushButton *m_show = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_done = nullptr;
};

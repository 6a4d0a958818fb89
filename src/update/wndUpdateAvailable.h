// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/windows/WindowTVX.h"

class ApplicationIconCanvas;
class CheckboxTVX;
class HTMLViewerTVX;
class QPushButton;

namespace fw {
class Label;
}

// Tells the user that a newer version has been published: the installed
// and the offered version, the release notes, two check boxes that change
// the update preferences at once, and "Download". The version check fills
// and shows it; every qualifying check opens a new one.
class wndUpdateAvailable : public WindowTVX
{
    Q_OBJECT

public:
    explicit wndUpdateAvailable(QWidget *parent = nullptr);

    // Where "Download" goes; empty: the maker's home page in the browser.
    QString downloadURL;
    // True while code sets a check box, so its handler stores nothing.
    bool assigning_values = false;
    // The offered version, stored as the one not to remind of.
    QString foundVersion;

    ApplicationIconCanvas *cvsAppIcon() const { return m_icon; }
    fw::Label *lblMessage() const { return m_message; }
    fw::Label *lblDetails() const { return m_details; }
    fw::Label *lblThixVersionName() const { return m_installed; }
    fw::Label *lblCurrentVersion() const { return m_offered; }
    CheckboxTVX *chkUpdates() const { return m_updates; }
    CheckboxTVX *chkDoNotRemind() const { return m_doNotRemind; }
    QPushButton *btnClose() const { return m_download; }
    HTMLViewerTVX *htmlReleaseNotes() const { return m_notes; }

protected:
    void onOpen() override;
    void onPaint(Graphics &g) override;

private:
    void chkUpdates_Open();
    void chkUpdates_Action();
    void chkDoNotRemind_Action();
    void btnClose_Action();

    ApplicationIconCanvas *m_icon = nullptr;
    fw::Label *m_message = nullptr;
    fw::Label *m_details = nullptr;
    fw::Label *m_installed = nullptr;
    fw::Label *m_offered = nullptr;
    HTMLViewerTVX *m_notes = nullptr;
    CheckboxTVX *m_updates = nullptr;
    CheckboxTVX *m_doNotRemind = nullptr;
    QPushButton *m_download = nullptr;
};

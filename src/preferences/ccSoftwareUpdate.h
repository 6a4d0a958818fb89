// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/windows/ContainerTVX.h"

class CheckboxTVX;
class QProgressBar;
class QPushButton;

namespace fw {
class Label;
class Separator;
} // namespace fw

// The Software Update page of the preferences window: what the update
// check does, "Check for updates on launch", Check Now, the outcome of the
// last check and when the last successful one was made, and a progress bar
// while a check runs. It never talks to the network and stores no outcome:
// the checkers store it and then report through
// CoreWhiteLabel::SoftwareUpdateProgress.
class ccSoftwareUpdate : public ContainerTVX
{
    Q_OBJECT

public:
    explicit ccSoftwareUpdate(QWidget *parent = nullptr);

    // True while LoadSettings fills the pane: the box then stores nothing.
    bool assigning_values = false;

    // Fills the pane from the preferences; the opener of the preferences
    // window calls it once. Visibility, progress and the button stay as
    // they are.
    void LoadSettings();
    // busy: the bar with value of maximum (0: no length known) and the
    // message, Check Now disabled. Otherwise the idle display: the stored
    // outcome and date, Check Now enabled.
    void UpdateFromStatus(qint32 value, qint32 maximum, bool busy, const QString &message);

    fw::Label *lblDescription() const { return m_description; }
    CheckboxTVX *chkSUCheckAtStartup() const { return m_checkAtStartup; }
    QPushButton *btnUpdateCheck() const { return m_checkNow; }
    fw::Separator *Separator1() const { return m_separator; }
    // Member 1 is "Last check:"; the set has no other.
    fw::Label *lblBigInfo(qint32 index) const { return index == 1 ? m_lastCheckCaption : nullptr; }
    fw::Label *lblSoftwareUpdateBigStatus() const { return m_bigStatus; }
    QProgressBar *progUpdates() const { return m_progress; }
    fw::Label *lblSoftwareUpdateSmallStatus() const { return m_smallStatus; }

    static QString kLocal_Never();
    static QString kGUI_CheckUpdatesLaunch();
    static QString kGUI_CheckNow();
    static QString kLocalDyn_LastCheckedDate();
    static QString kGUI_LastCheck();
    static QString kGUI_NotChecked();

protected:
    void onOpen() override;
    void onResized() override;

private:
    void CreateControls();
    void showLastCheck();
    void chkSUCheckAtStartup_Action();
    void btnUpdateCheck_Action();

    fw::Label *m_description = nullptr;
    CheckboxTVX *m_checkAtStartup = nullptr;
    QPushButton *m_checkNow = nullptr;
    fw::Separator *m_separator = nullptr;
    fw::Label *m_lastCheckCaption = nullptr;
    fw::Label *m_bigStatus = nullptr;
    QProgressBar *m_progress = nullptr;
    fw::Label *m_smallStatus = nullptr;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/windows/ContainerTVX.h"

class CheckboxTVX;

// The Software Update page of the preferences window. For now it holds
// only its check-at-launch box and reads and writes nothing; the update
// front end fills it.
class ccSoftwareUpdate : public ContainerTVX
{
    Q_OBJECT

public:
    explicit ccSoftwareUpdate(QWidget *parent = nullptr);

    bool assigning_values = false;

    // Fills the pane from the preferences; the opener of the preferences
    // window calls it once.
    void LoadSettings();
    // The busy display with the progress and message, or the idle one.
    void UpdateFromStatus(qint32 value, qint32 maximum, bool busy, const QString &message);

    CheckboxTVX *chkSUCheckAtStartup() const { return m_checkAtStartup; }

protected:
    void onOpen() override;

private:
    CheckboxTVX *m_checkAtStartup = nullptr;
};

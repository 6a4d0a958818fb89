// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/windows/WindowTVX.h"

class HTMLViewerTVX;
class QFrame;
class QPushButton;

namespace fw {
class Label;
}

// One notice of the maker: a red heading, the notice's page in a framed
// viewer, and Done (shown, not again), Remind Later (again at the next
// check) and Ignore (not again). One window per notice id.
class wndWebNotice : public WindowTVX
{
    Q_OBJECT

public:
    explicit wndWebNotice(QWidget *parent = nullptr);

    // The notice's id, set before the window is shown.
    qint32 ThisUUID = 0;
    // True while the notice check fills the window.
    bool assigning_values = false;

    QPushButton *btnDone() const { return m_done; }
    QPushButton *btnRemindMeLater() const { return m_remind; }
    QPushButton *btnIgnore() const { return m_ignore; }
    fw::Label *lblBigInfo() const { return m_heading; }
    QFrame *Rectangle1() const { return m_frame; }
    HTMLViewerTVX *htmlMessage() const { return m_viewer; }

private:
    void btnDone_Action();
    void btnRemindMeLater_Action();
    void btnIgnore_Action();

    QPushButton *m_done = nullptr;
    QPushButton *m_remind = nullptr;
    QPushButton *m_ignore = nullptr;
    fw::Label *m_heading = nullptr;
    QFrame *m_frame = nullptr;
    HTMLViewerTVX *m_viewer = nullptr;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/windows/WindowTVX.h"

class QPushButton;

namespace fw {
class Label;
}

// The frame the download's windows share: "Software Update", the program's
// icon on the left and a bold heading beside it, a fixed size in the middle
// of the screen.
class SoftwareUpdateWindow : public WindowTVX
{
    Q_OBJECT

public:
    fw::Label *lblHeader() const { return m_header; }

protected:
    SoftwareUpdateWindow(const QString &name, const QString &heading, QWidget *parent);

    QPushButton *addButton(const QString &name, const QString &text, const QRect &geometry);
    // Fixes the size and centres the window; the last step of a constructor.
    void finish(const QSize &size);

private:
    fw::Label *m_header = nullptr;
};

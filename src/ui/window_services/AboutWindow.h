// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/windows/WindowTVX.h"

class QLabel;

// The About window: the application icon, the product's name, version,
// description and rights line. It stays out of the Window menu; Escape
// closes it.
class wndAbout : public WindowTVX
{
    Q_OBJECT

public:
    explicit wndAbout(QWidget *parent = nullptr);

    // The product's identity texts; the rights line may hold "[THIS_YEAR]".
    static void setProductTexts(const QString &description, const QString &rights);

protected:
    void onOpen() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *m_icon = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_version = nullptr;
    QLabel *m_description = nullptr;
    QLabel *m_rights = nullptr;
};

namespace CoreBasicUI {

// Shows the About window, creating it the first time; asking again brings
// the open one forward.
void ShowAboutWindow();

} // namespace CoreBasicUI

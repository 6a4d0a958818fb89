// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/windows/ContainerTVX.h"
#include "ui/windows/WindowTVX.h"

class ApplicationIconCanvas;
class QLabel;
class QPushButton;

// The message-box pane: the application icon, a bold header, a smaller
// explanation and one "OK" button that closes the pane's window. The
// message-box service fills and sizes it; it never appears in the Window
// menu.
class ccMsgBox : public ContainerTVX
{
    Q_OBJECT

public:
    explicit ccMsgBox(QWidget *parent = nullptr);

    ApplicationIconCanvas *cvsAppIcon = nullptr;
    QLabel *lblHeader = nullptr;
    QLabel *lblDescription = nullptr;
    QPushButton *btnDismiss = nullptr;

protected:
    void onOpen() override;
    void keyPressEvent(QKeyEvent *event) override;
};

// The three message-box windows: 475 wide, not resizable, untitled, without
// minimise or maximise buttons, each holding one ccMsgBox that follows the
// window's height.
class MessageBoxWindow : public WindowTVX
{
    Q_OBJECT

public:
    ccMsgBox *ctnMsgBox = nullptr;

protected:
    MessageBoxWindow(QWidget *parent, fw::FrameType frame, bool closeBox);
};

// A free window with a close button.
class wndMsgBox : public MessageBoxWindow
{
    Q_OBJECT

public:
    explicit wndMsgBox(QWidget *parent = nullptr);
};

// A movable modal dialog without a close button.
class wndMsgBoxModal : public MessageBoxWindow
{
    Q_OBJECT

public:
    explicit wndMsgBoxModal(QWidget *parent = nullptr);
};

// A sheet (a window-modal dialog over its parent) without a close button.
class wndMsgBoxSheet : public MessageBoxWindow
{
    Q_OBJECT

public:
    explicit wndMsgBoxSheet(QWidget *parent = nullptr);
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_services/MessageBoxWindows.h"

#include "platform/gui/SystemLook.h"
#include "ui/services/ApplicationIconCanvas.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Word wrap lets a label's best height grow with the text; plain text keeps the message from being
// read as markup.
QLabel *messageLabel(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}
} // namespace

ccMsgBox::ccMsgBox(QWidget *parent)
    : ContainerTVX(parent)
{
    setObjectName(QStringLiteral("ctnMsgBox"));
    // 475 by 106 matches the size the message-box window starts at.
    resize(475, 106);

    cvsAppIcon = new ApplicationIconCanvas(this);
    cvsAppIcon->setObjectName(QStringLiteral("cvsAppIcon"));
    // Labels start at x 104, which is the icon's right edge at 88 plus 16, and end at 451 (104 +
    // 347). The button's right edge is also 451 (371 + 80).
    cvsAppIcon->setGeometry(24, 15, 64, 64);

    lblHeader = messageLabel(this, QStringLiteral("lblHeader"), QRect(104, 15, 347, 17));
    QFont bold = SystemLook::font(QStringLiteral("System"), 0);
    bold.setBold(true);
    lblHeader->setFont(bold);
    // The property records the font's name next to the font itself; the description label gets the
    // same treatment below.
    lblHeader->setProperty("TextFont", QStringLiteral("System"));

    lblDescription = messageLabel(this, QStringLiteral("lblDescription"), QRect(104, 40, 347, 14));
    lblDescription->setFont(SystemLook::font(QStringLiteral("SmallSystem"), 0));
    lblDescription->setProperty("TextFont", QStringLiteral("SmallSystem"));

    btnDismiss = new QPushButton(tr("OK"), this);
    btnDismiss->setObjectName(QStringLiteral("btnDismiss"));
    btnDismiss->setGeometry(371, 66, 80, 20);
    // The default button answers Return, and it is the only control that takes focus on purpose.
    btnDismiss->setDefault(true);
    btnDismiss->setFocus();
    // Closes the top-level window that holds the pane, not just the pane.
    connect(btnDismiss, &QPushButton::clicked, this, [this] { window()->close(); });
}

void ccMsgBox::onOpen()
{
    // Only a WindowTVX host is kept out of the Window menu; any other host is left as it is.
    if (auto *box = qobject_cast<WindowTVX *>(window()))
        box->IncludeInWindowMenu = false;
}

void ccMsgBox::keyPressEvent(QKeyEvent *event)
{
    // Return answers the default button wherever the focus is.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        btnDismiss->click();
        return;
    }
    // Every key other than Return and Enter goes to the base container.
    ContainerTVX::keyPressEvent(event);
}

MessageBoxWindow::MessageBoxWindow(QWidget *parent, fw::FrameType frame, bool closeBox)
    : WindowTVX(parent, frame, false)
{
    setWindowTitle(QString());
    ctnMsgBox = new ccMsgBox(contentArea());
    // A layout with zero margins makes the pane fill the content area, so changing the window's
    // height resizes the pane with it.
    auto *layout = new QVBoxLayout(contentArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ctnMsgBox);
    resize(475, 106);
    setMinimumSize(64, 64);
    setHasMinimizeBoxTVX(false);
    setHasMaximizeBoxTVX(false);
    // Only wndMsgBox passes true; modal boxes and sheets are closed through their OK button or
    // Return.
    setHasCloseBoxTVX(closeBox);
    setResizeableTVX(false);
    // Every box opens in the middle of the main screen, whatever window is
    // in front; the filling later grows it downwards from there.
    SetWindowCenterTVX();
}

wndMsgBox::wndMsgBox(QWidget *parent)
    : MessageBoxWindow(parent, fw::FrameType::Document, true)
{
}

// Without a close box the only way out of this box is the OK button or Return.
wndMsgBoxModal::wndMsgBoxModal(QWidget *parent)
    : MessageBoxWindow(parent, fw::FrameType::MovableModal, false)
{
}

wndMsgBoxSheet::wndMsgBoxSheet(QWidget *parent)
    : MessageBoxWindow(parent, fw::FrameType::Sheet, false)
{
}

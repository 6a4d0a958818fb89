// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/SoftwareUpdateWindow.h"

#include "platform/gui/SystemLook.h"
#include "ui/layout/Label.h"
#include "ui/services/ApplicationIconCanvas.h"

#include <QPushButton>

// Builds the frame every download window shares; a subclass then adds its buttons with addButton()
// and calls finish() last.
SoftwareUpdateWindow::SoftwareUpdateWindow(const QString &name, const QString &heading, QWidget *parent)
    : WindowTVX(parent, fw::FrameType::Document, false)
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("Software Update"));
    // The icon and the heading are parented to contentArea(), so the window owns them and deletes
    // them with itself.
    auto *icon = new ApplicationIconCanvas(contentArea());
    icon->setObjectName(QStringLiteral("cvsAppIcon"));
    icon->setGeometry(20, 15, 64, 64);
    QFont bold = SystemLook::font(QStringLiteral("System"), 0);
    bold.setBold(true);
    // Only the heading's label is kept, so lblHeader() can reach it after construction; the icon
    // is not kept.
    m_header = new fw::Label(contentArea());
    m_header->setObjectName(QStringLiteral("lblHeader"));
    m_header->setFont(bold);
    m_header->setText(heading);
    m_header->setGeometry(104, 17, 376, 17);
}

// Buttons are placed by absolute geometry in the content area, like the icon and the heading. The
// returned pointer is for the caller to connect, while ownership stays with the parent.
QPushButton *SoftwareUpdateWindow::addButton(const QString &name, const QString &text, const QRect &geometry)
{
    auto *button = new QPushButton(text, contentArea());
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

void SoftwareUpdateWindow::finish(const QSize &size)
{
    // The window is resized before it is centred, so the centring uses the final size.
    resize(size);
    setResizeableTVX(false);
    setHasMinimizeBoxTVX(false);
    setHasMaximizeBoxTVX(false);
    SetWindowCenterTVX();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/DialogWindowTVX.h"

#include "platform/gui/Listbox.h"
#include "platform/gui/SystemLook.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

DialogWindowTVX::DialogWindowTVX(fw::FrameType frame, const QSize &contentSize, QWidget *parent)
    : WindowTVX(parent, frame, false)
{
    // The opener reads the answer after the window has closed.
    setAttribute(Qt::WA_DeleteOnClose, false);
    IncludeInWindowMenu = false;
    // The content area is pinned to the designed size and the window starts at that size; resizing
    // is turned off last.
    contentArea()->setFixedSize(contentSize);
    setHasMinimizeBoxTVX(false);
    setHasMaximizeBoxTVX(false);
    setHasCloseBoxTVX(false);
    resize(contentSize);
    setResizeableTVX(false);
}

QPushButton *DialogWindowTVX::addPushButton(const QString &name, const QString &caption, const QRect &rect)
{
    auto *button = new QPushButton(caption, contentArea());
    // This keeps a focused button from taking the default role, so Return reaches only the button
    // chosen through setDefaultButton.
    button->setAutoDefault(false);
    return place(button, name, rect);
}

QLabel *DialogWindowTVX::addSmallInfoLabel(const QString &name, qint32 index, const QString &caption,
                                           const QRect &rect)
{
    auto *label = new QLabel(caption, contentArea());
    // A copy of the small system font, made bold for this label only.
    QFont font = SystemLook::font(QStringLiteral("SmallSystem"), 0);
    font.setBold(true);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    ControlRegistry::setControlIndex(label, index);
    label->setObjectName(name);
    return place(label, name, rect);
}

void DialogWindowTVX::setDefaultButton(QPushButton *button)
{
    // At most one button carries the default mark, so the previous one is cleared first. A null
    // button leaves none, and Return then goes to the base window.
    if (m_defaultButton)
        m_defaultButton->setDefault(false);
    m_defaultButton = button;
    if (button)
        button->setDefault(true);
}

void DialogWindowTVX::ClearFocus()
{
    // A cell editor commits when it loses a focus it really has; a dialog
    // in the background (or never shown) has none to lose.
    for (fw::Listbox *list : contentArea()->findChildren<fw::Listbox *>())
        list->commitCellEdit();
    // Only the window's focus widget is cleared; when there is none, nothing more happens.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
}

void DialogWindowTVX::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A pressed button consumes the key. An absent or disabled one lets the key fall through:
        // Escape with no cancel button set, for example, reaches the base window.
        if (m_defaultButton && m_defaultButton->isEnabled()) {
            m_defaultButton->click();
            return;
        }
        break;
    case Qt::Key_Escape:
        if (m_cancelButton && m_cancelButton->isEnabled()) {
            m_cancelButton->click();
            return;
        }
        break;
    default:
        break;
    }
    // Every other key, and any key not consumed above, goes to the base window's handling.
    WindowTVX::keyPressEvent(event);
}

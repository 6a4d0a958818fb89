// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/ContainerTVX.h"

#include "platform/gui/Listbox.h"
#include "ui/services/CanvasTVX.h"
#include "ui/windows/ControlList.h"
#include "ui/windows/WindowTVX.h"

#include <QEvent>

ContainerTVX::ContainerTVX(QWidget *parent)
    : QWidget(parent)
{
}

QList<QWidget *> ContainerTVX::controls() const
{
    return ControlList::controlsOf(this);
}

void ContainerTVX::ensureOpened()
{
    if (m_opened)
        return;
    m_opened = true;
    // Panes inside this one open first, as controls open before their
    // holder.
    for (QWidget *control : controls()) {
        if (auto *pane = qobject_cast<ContainerTVX *>(control))
            pane->ensureOpened();
    }
    for (QWidget *control : controls()) {
        WindowTVX::AdjustControlHeightForWin32TVX(control);
        WindowTVX::DebugCheckControlHeightsMacTVX(control);
    }
    onOpen();
    isActive = true;
    onActivate();
    ActivateDeactivate();
}

void ContainerTVX::handleActivation(bool active)
{
    isActive = active;
    ActivateDeactivate();
    if (active)
        onActivate();
    else
        onDeactivate();
}

void ContainerTVX::ActivateDeactivate()
{
    const QList<QWidget *> all = controls();
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        // Item views keep their look by themselves here, unlike in a
        // window; our own lists draw their look and are told.
        if (qobject_cast<CanvasTVX *>(*it))
            (*it)->update();
        else if (auto *listbox = qobject_cast<fw::Listbox *>(*it))
            listbox->Invalidate(false);
    }
}

void ContainerTVX::PerformActivation()
{
    isActive = true;
}

void ContainerTVX::ResetUndo()
{
    ControlList::resetUndo(controls());
}

bool ContainerTVX::event(QEvent *event)
{
    // Qt hands the window's activation to each of its visible widgets.
    if (m_opened && event->type() == QEvent::WindowActivate)
        handleActivation(true);
    else if (m_opened && event->type() == QEvent::WindowDeactivate)
        handleActivation(false);
    return QWidget::event(event);
}

void ContainerTVX::showEvent(QShowEvent *event)
{
    ensureOpened();
    QWidget::showEvent(event);
}

void ContainerTVX::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    onResized();
}

namespace CoreBasicUI {

QList<ContainerTVX *> FindContainers(const QWidget *holder)
{
    QList<ContainerTVX *> found;
    if (!holder)
        return found;
    for (ContainerTVX *pane : holder->findChildren<ContainerTVX *>()) {
        // The pane's holder is the nearest pane or window above it.
        const QWidget *owner = pane->parentWidget();
        while (owner && !qobject_cast<const ContainerTVX *>(owner) && !owner->isWindow())
            owner = owner->parentWidget();
        if (owner == holder)
            found.append(pane);
    }
    return found;
}

} // namespace CoreBasicUI

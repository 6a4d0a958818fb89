// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/gui/Listbox.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>

#include <memory>

// Drags of a list's rows without the platform's drag loop, which would wait
// for a real mouse.

// What a drag of the row carries, caught instead of run; nullptr when no
// drag starts.
inline std::unique_ptr<QMimeData> caughtDrag(fw::Listbox &list, int row)
{
    std::unique_ptr<QMimeData> carried;
    const fw::Listbox::DragRunner previous = fw::Listbox::setDragRunner([&carried](QMimeData *mime) {
        carried = std::make_unique<QMimeData>();
        for (const QString &format : mime->formats())
            carried->setData(format, mime->data(format));
        return Qt::MoveAction;
    });
    list.startRowDrag(row);
    fw::Listbox::setDragRunner(previous);
    return carried;
}

// A drag that enters the list's rows at the point and is dropped there, as
// the platform delivers it: the drop goes to the widget that accepted the
// entry.
inline void dropOn(fw::Listbox &list, QMimeData *mime, QPoint point)
{
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(point, actions, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &enter);
    QDragMoveEvent move(point, actions, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &move);
    QDropEvent drop(QPointF(point), actions, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &drop);
}

// The row dragged onto the list's own rows at the point (in the rows area).
// The caller selects the rows that move first. False when no drag started.
[[nodiscard]] inline bool dragOwnRow(fw::Listbox &list, int row, QPoint point)
{
    const std::unique_ptr<QMimeData> carried = caughtDrag(list, row);
    if (!carried)
        return false;
    dropOn(list, carried.get(), point);
    return true;
}

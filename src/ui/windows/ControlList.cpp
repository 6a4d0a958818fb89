// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/ControlList.h"

#include "ui/windows/ContainerTVX.h"
#include "ui/windows/UndoHistoryControl.h"

namespace ControlList {

namespace {
// Depth-first in children() order: each widget comes before its own descendants, so a holder with
// children A (holding B) and C yields A, B, C. A pane is listed but not entered, and a child
// window is skipped along with everything under it.
void collect(const QWidget *holder, QList<QWidget *> &into)
{
    for (QObject *child : holder->children()) {
        if (!child->isWidgetType())
            continue;
        auto *widget = static_cast<QWidget *>(child);
        if (widget->isWindow())
            continue; // a child window is not a control
        into.append(widget);
        if (!qobject_cast<ContainerTVX *>(widget))
            collect(widget, into);
    }
}
} // namespace

QList<QWidget *> controlsOf(const QWidget *holder)
{
    QList<QWidget *> controls;
    // A nil holder gives an empty list.
    if (holder)
        collect(holder, controls);
    return controls;
}

void resetUndo(const QList<QWidget *> &controls)
{
    for (QWidget *control : controls) {
        if (auto *text = dynamic_cast<UndoHistoryControl *>(control)) {
            text->ResetHistory();
            // The forced text check runs after the history reset, and only for controls that ask
            // for it.
            if (text->ChecksTextAfterReset())
                text->ForceCheckTextChanged();
        }
    }
}

} // namespace ControlList

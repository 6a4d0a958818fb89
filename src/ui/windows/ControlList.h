// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QWidget>

// The controls of a window or pane in the order they were created. An
// embedded pane is one control of its holder; the controls inside it are
// the pane's own.
namespace ControlList {

QList<QWidget *> controlsOf(const QWidget *holder);

// Restarts the undo history of each text control among the controls, first
// to last.
void resetUndo(const QList<QWidget *> &controls);

} // namespace ControlList

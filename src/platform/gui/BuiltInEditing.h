// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QKeyEvent;
class QWidget;

// The editing that the toolkit's own text widgets bring along (line edits,
// text edits, plain-text edits and, for copying, selectable labels), offered
// to the Edit menu's standard items by their names. A control that handles
// an item itself is asked first; whatever it leaves goes to the widget's own
// operation, which applies only when the widget's state allows it (a
// selection to cut, a clipboard text to paste, an editable widget, a text
// that is not a password).
namespace fw::BuiltInEditing {

// "EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll".
const QStringList &itemNames();
bool isEditItem(const QString &name);

// The text widget that edits for the focused widget: the widget itself, or
// the line edit of an editable combo box; nullptr for any other widget.
QWidget *textWidgetFor(QWidget *focus);

// Whether the item applies to the text widget as it stands now.
bool canPerform(QWidget *textWidget, const QString &name);
// Performs the item when it applies. True when the widget is a text widget
// that owns the item, whether or not its state let it act: the command is
// then answered and goes no further.
bool perform(QWidget *textWidget, const QString &name);

// The edit item that a press of the platform's standard keys asks for
// (Ctrl+Z, Ctrl+X, Shift+Del, Ctrl+C, Ctrl+V, Ctrl+A...); empty for any
// other key. Forward Delete stays a key: it deletes a character when nothing
// is selected.
QString itemForKey(const QKeyEvent *event);

} // namespace fw::BuiltInEditing

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/BuiltInEditing.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace fw::BuiltInEditing {

namespace {

// applies and performOn compare names against these exact strings, so a menu item with any other
// spelling never applies.
const QString kUndo = QStringLiteral("EditUndo");
const QString kCut = QStringLiteral("EditCut");
const QString kCopy = QStringLiteral("EditCopy");
const QString kPaste = QStringLiteral("EditPaste");
const QString kClear = QStringLiteral("EditClear");
const QString kSelectAll = QStringLiteral("EditSelectAll");

// A clipboard that holds only non-text data, or empty text, counts as nothing to paste.
bool clipboardHasText()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard && !clipboard->text().isEmpty();
}

// The state every text widget is judged by.
struct TextState
{
    // The defaults describe an empty, editable widget with nothing to undo or paste;
    // stateOfDocumentEdit never sets canCopy, so document editors always allow copying.
    bool readOnly = false;
    bool hasSelection = false;
    bool allSelected = false;
    bool empty = true;
    bool undoAvailable = false;
    bool canCopy = true; // false for a password
    bool canPaste = false;
};

// Each item has its own rule, and an unknown name never applies; for example, a read-only field
// with a selection allows Copy but not Cut, Paste or Clear.
bool applies(const TextState &state, const QString &name)
{
    if (name == kUndo)
        return !state.readOnly && state.undoAvailable;
    if (name == kCut)
        return state.hasSelection && !state.readOnly && state.canCopy;
    if (name == kCopy)
        return state.hasSelection && state.canCopy;
    if (name == kPaste)
        return !state.readOnly && state.canPaste;
    if (name == kClear)
        return state.hasSelection && !state.readOnly;
    if (name == kSelectAll)
        return !state.empty && !state.allSelected;
    return false;
}

TextState stateOf(const QLineEdit *edit)
{
    TextState state;
    state.readOnly = edit->isReadOnly();
    state.hasSelection = edit->hasSelectedText();
    state.empty = edit->text().isEmpty();
    // With empty text and no selection both sizes are 0, so allSelected is true, but Select All is
    // still refused through empty.
    state.allSelected = edit->selectedText().size() == edit->text().size();
    state.undoAvailable = edit->isUndoAvailable();
    // Every echo mode other than Normal, including PasswordEchoOnEdit, blocks Copy and Cut.
    state.canCopy = edit->echoMode() == QLineEdit::Normal;
    state.canPaste = clipboardHasText();
    return state;
}

template <typename Edit>
TextState stateOfDocumentEdit(const Edit *edit)
{
    TextState state;
    const QTextCursor cursor = edit->textCursor();
    const QTextDocument *document = edit->document();
    // The document counts one paragraph end after its last character.
    const int length = document->characterCount() - 1;
    state.readOnly = edit->isReadOnly();
    state.hasSelection = cursor.hasSelection();
    state.empty = length <= 0;
    // The span is compared with the text length: 10 of 10 characters selected gives true; with no
    // selection the span is 0, true only for an empty document.
    state.allSelected = cursor.selectionEnd() - cursor.selectionStart() == length;
    // Undo is offered only while the document records undo steps and also has one to take back.
    state.undoAvailable = document->isUndoRedoEnabled() && document->isUndoAvailable();
    state.canPaste = edit->canPaste();
    return state;
}

// Deleting the selection: a line edit's own delete applies only with a
// selection here (the state was checked), so it never deletes a character.
void removeSelection(QLineEdit *edit)
{
    edit->del();
}

template <typename Edit>
void removeSelection(Edit *edit)
{
    // Removing through a copy of the cursor edits the document; setTextCursor then moves the
    // widget's own cursor to where the removal left it.
    QTextCursor cursor = edit->textCursor();
    cursor.removeSelectedText();
    edit->setTextCursor(cursor);
}

// For Clear, the removeSelection overload is chosen by the edit's type: del() for a line edit,
// cursor removal for the document editors.
template <typename Edit>
void performOn(Edit *edit, const QString &name)
{
    if (name == kUndo)
        edit->undo();
    else if (name == kCut)
        edit->cut();
    else if (name == kCopy)
        edit->copy();
    else if (name == kPaste)
        edit->paste();
    else if (name == kClear)
        removeSelection(edit);
    else if (name == kSelectAll)
        edit->selectAll();
}

} // namespace

const QStringList &itemNames()
{
    // Built once, on the first call; isEditItem checks names against this list.
    static const QStringList names{kUndo, kCut, kCopy, kPaste, kClear, kSelectAll};
    return names;
}

bool isEditItem(const QString &name)
{
    return itemNames().contains(name);
}

// A non-editable combo box has no line edit, so lineEdit() gives nullptr and the combo gets no
// text widget.
QWidget *textWidgetFor(QWidget *focus)
{
    if (!focus)
        return nullptr;
    if (qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus))
        return focus;
    if (auto *combo = qobject_cast<QComboBox *>(focus))
        return combo->lineEdit();
    if (auto *label = qobject_cast<QLabel *>(focus)) {
        if (label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse)
            || label->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard))
            return label;
    }
    return nullptr;
}

// A label applies only to Copy, and only while it has a selection; a null or any other widget
// never applies.
bool canPerform(QWidget *textWidget, const QString &name)
{
    if (auto *edit = qobject_cast<QLineEdit *>(textWidget))
        return applies(stateOf(edit), name);
    if (auto *edit = qobject_cast<QTextEdit *>(textWidget))
        return applies(stateOfDocumentEdit(edit), name);
    if (auto *edit = qobject_cast<QPlainTextEdit *>(textWidget))
        return applies(stateOfDocumentEdit(edit), name);
    if (auto *label = qobject_cast<QLabel *>(textWidget))
        return name == kCopy && label->hasSelectedText();
    return false;
}

bool perform(QWidget *textWidget, const QString &name)
{
    if (!textWidget || !isEditItem(name))
        return false;
    // A label answers only Copy, even with nothing selected; every other item returns false so the
    // command can go on to another handler.
    if (auto *label = qobject_cast<QLabel *>(textWidget)) {
        if (name != kCopy)
            return false;
        if (canPerform(label, name))
            QGuiApplication::clipboard()->setText(label->selectedText());
        return true;
    }
    // A widget of any other type does not own the items and leaves the command unanswered.
    if (!qobject_cast<QLineEdit *>(textWidget) && !qobject_cast<QTextEdit *>(textWidget)
        && !qobject_cast<QPlainTextEdit *>(textWidget))
        return false;
    // A text widget whose state refuses the item still answers true, so the command stops here and
    // reaches no other handler.
    if (!canPerform(textWidget, name))
        return true;
    // The widget is cast again to pick the performOn instantiation for its exact type.
    if (auto *edit = qobject_cast<QLineEdit *>(textWidget))
        performOn(edit, name);
    else if (auto *edit = qobject_cast<QTextEdit *>(textWidget))
        performOn(edit, name);
    else if (auto *edit = qobject_cast<QPlainTextEdit *>(textWidget))
        performOn(edit, name);
    return true;
}

QString itemForKey(const QKeyEvent *event)
{
    if (!event)
        return {};
    // matches checks every binding the platform gives a standard key, so one item can answer more
    // than one key press.
    if (event->matches(QKeySequence::Undo))
        return kUndo;
    if (event->matches(QKeySequence::Cut))
        return kCut;
    if (event->matches(QKeySequence::Copy))
        return kCopy;
    if (event->matches(QKeySequence::Paste))
        return kPaste;
    if (event->matches(QKeySequence::SelectAll))
        return kSelectAll;
    return {};
}

} // namespace fw::BuiltInEditing

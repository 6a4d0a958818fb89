// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/text/ComboBoxUndo.h"

#include "platform/gui/Keyboard.h"
#include "platform/speech/Speech.h"
#include "ui/text/ChoiceRows.h"
#include "ui/text/EditSpeechMenu.h"
#include "ui/text/TextEntryRules.h"

#include <QClipboard>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

ComboBoxUndo::ComboBoxUndo(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    // The text is what the user typed: no completion from the rows, and
    // Return adds no row.
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    // The line edit gets presses and context-menu requests before the box does, so the filter
    // catches them there.
    lineEdit()->installEventFilter(this);
    // Every edit, typed or set through setText, updates LastChangedText and raises TextChanged.
    connect(this, &QComboBox::editTextChanged, this, [this] { Event_TextChanged(); });
    LastChangedText = Text();
    ResetHistory();
}

void ComboBoxUndo::ResetHistory()
{
    // The current text becomes the one entry, which leaves nothing to undo.
    undoString = {Text()};
}

void ComboBoxUndo::ForceCheckTextChanged()
{
    // Letter case counts: a change of case alone is a change to take back.
    const QString current = Text();
    // LastChangedText follows every editTextChanged, so only a text that changed without that
    // signal gets past this test.
    if (current == LastChangedText)
        return;
    // Never the same text twice at the end: a reset right after a change
    // would otherwise leave an Undo that changes nothing.
    if (!Undoing && (undoString.isEmpty() || undoString.last() != current))
        undoString.append(current);
    LastChangedText = current;
    TextChanged();
}

void ComboBoxUndo::AddRowWithTagTVX(const QString &text, const QVariant &tag)
{
    if (count() > 0) {
        addItem(text, tag);
        return;
    }
    // The toolkit chooses the first row put into an empty box and shows its
    // text in place of the one typed or set. A row added here is offered,
    // not chosen: the text stays, and nothing changed that a holder hears.
    const QString shown = Text();
    // Blocked signals keep editTextChanged from reaching Event_TextChanged, so LastChangedText and
    // the holder's TextChanged are left as they were.
    const QSignalBlocker quiet(this);
    addItem(text, tag);
    setCurrentIndex(-1);
    setText(shown);
}

void ComboBoxUndo::setInitialValue(const QString &rows)
{
    // The rows are appended to those already there; none are removed.
    m_initialValue = rows;
    for (const QString &row : ChoiceRows::initialRows(rows))
        AddRowWithTagTVX(row, QVariant());
}

bool ComboBoxUndo::AutoComplete() const
{
    return completer() != nullptr;
}

void ComboBoxUndo::setAutoComplete(bool complete)
{
    if (complete == AutoComplete())
        return;
    if (!complete) {
        setCompleter(nullptr);
        return;
    }
    // The completer works over the box's own row model, so rows added later are offered too; the
    // box is its parent and deletes it.
    auto *rows = new QCompleter(model(), this);
    rows->setCompletionMode(QCompleter::InlineCompletion);
    rows->setCaseSensitivity(Qt::CaseInsensitive);
    setCompleter(rows);
}

void ComboBoxUndo::UndoAction()
{
    // The last entry is the text shown now; with fewer than two there is nothing before it.
    if (undoString.size() < 2)
        return;
    Undoing = true;
    // For the history a, ab the text becomes a and the history is a alone.
    setText(undoString.at(undoString.size() - 2));
    undoString.removeLast();
    lineEdit()->setCursorPosition(int(Text().size()));
    Undoing = false;
}

// ---- events raised to the holder

void ComboBoxUndo::LostFocus()
{
    if (on.LostFocus)
        on.LostFocus();
}

void ComboBoxUndo::GotFocus()
{
    if (on.GotFocus)
        on.GotFocus();
}

bool ComboBoxUndo::MouseDown(qint32 x, qint32 y)
{
    return on.MouseDown && on.MouseDown(x, y);
}

void ComboBoxUndo::TextChanged()
{
    if (on.TextChanged)
        on.TextChanged();
}

void ComboBoxUndo::Open()
{
    if (on.Open)
        on.Open();
}

bool ComboBoxUndo::KeyDown(const QString &key)
{
    return on.KeyDown && on.KeyDown(key);
}

// ---- own handling

void ComboBoxUndo::raiseOpen()
{
    // Open is raised once, at the first showing, however often the box is shown again.
    if (m_opened)
        return;
    m_opened = true;
    Open();
}

bool ComboBoxUndo::Event_MouseDown(qint32 x, qint32 y, bool contextual)
{
    // Any press takes the focus first, so the focus events come before the holder hears of the
    // press.
    if (!mHasFocus)
        setFocus(Qt::MouseFocusReason);
    if (contextual) {
        showContextMenu(mapToGlobal(QPoint(x, y)));
        // The toolkit follows the press with a context-menu event of its
        // own; the menu has been shown already.
        m_menuShownByPress = true;
        return true;
    }
    // True from the holder swallows the press; false lets the toolkit handle it.
    return MouseDown(x, y);
}

void ComboBoxUndo::Event_GotFocus()
{
    mHasFocus = true;
    GotFocus();
}

void ComboBoxUndo::Event_LostFocus()
{
    mHasFocus = false;
    // The text is checked before the holder hears LostFocus, so a recorded change and its
    // TextChanged come first.
    ForceCheckTextChanged();
    LostFocus();
}

void ComboBoxUndo::Event_TextChanged()
{
    LastChangedText = Text();
    TextChanged();
}

// ---- the context menu

qint32 ComboBoxUndo::selStart() const
{
    const QLineEdit *line = lineEdit();
    // With nothing selected the start is the caret and selLength is 0.
    return line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
}

qint32 ComboBoxUndo::selLength() const
{
    return qint32(lineEdit()->selectedText().size());
}

void ComboBoxUndo::PopulateBase(QMenu *base)
{
    const bool selection = selLength() > 0;
    const bool speech = fw::Speech::available();
    EditSpeechMenu::State state;
    state.tagged = false;
    // The same limit UndoAction keeps, so Undo is offered only when it can step back.
    state.canUndo = undoString.size() >= 2;
    state.canCut = selection;
    state.canCopy = selection;
    state.canPaste = EditSpeechMenu::clipboardHasText();
    state.canDelete = selection;
    // Offered only when the text is not empty and not all of it is selected.
    state.canSelectAll = selLength() != Text().size() && !Text().isEmpty();
    state.canStartSpeaking = speech && !Text().isEmpty();
    // Stop is offered whenever speech is available, whether anything is being spoken or not.
    state.canStopSpeaking = speech;
    EditSpeechMenu::Populate(base, state);
}

void ComboBoxUndo::HandleItem(const QAction *item)
{
    using EditSpeechMenu::Command;
    // The pieces are taken before any change: head before the selection, tail after it.
    const QString text = Text();
    const qint32 start = selStart();
    const qint32 length = selLength();
    const QString selected = text.mid(start, length);
    const QString head = text.left(start);
    const QString tail = text.mid(start + length);
    QClipboard *clipboard = QGuiApplication::clipboard();
    switch (EditSpeechMenu::CommandNamed(EditSpeechMenu::CommandNameOf(item))) {
    case Command::Undo:
        UndoAction();
        break;
    case Command::Cut:
        clipboard->setText(selected);
        setText(head + tail);
        lineEdit()->setCursorPosition(start);
        break;
    case Command::Copy:
        clipboard->setText(selected);
        break;
    case Command::Paste: {
        const QString pasted = clipboard->text();
        // Paste replaces the selection: in hello with ll selected from 2, pasting XY gives heXYo
        // with the caret at 4.
        setText(head + pasted + tail);
        lineEdit()->setCursorPosition(start + int(pasted.size()));
        break;
    }
    case Command::Delete:
        setText(head + tail);
        lineEdit()->setCursorPosition(start);
        break;
    case Command::SelectAll:
        lineEdit()->setSelection(0, int(text.size()));
        break;
    case Command::StartSpeaking:
        // With no selection the whole text is spoken.
        fw::Speech::speak(length != 0 ? selected : text, true);
        break;
    case Command::StopSpeaking:
        fw::Speech::stop();
        break;
    case Command::None:
        break;
    }
}

void ComboBoxUndo::showContextMenu(const QPoint &globalPosition)
{
    QMenu menu;
    PopulateBase(&menu);
    // A null result handles nothing.
    if (const QAction *chosen = EditSpeechMenu::Exec(&menu, globalPosition))
        HandleItem(chosen);
}

// ---- toolkit events

bool ComboBoxUndo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit()) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // Mapped into the box's coordinates, so the holder gets the same coordinates wherever
            // in the box the press lands.
            const QPoint at = lineEdit()->mapTo(this, mouse->position().toPoint());
            if (Event_MouseDown(at.x(), at.y(), mouse->button() == Qt::RightButton))
                return true;
        } else if (event->type() == QEvent::ContextMenu) {
            // Sent to the box's own handler and swallowed, so the line edit's own menu never
            // shows.
            contextMenuEvent(static_cast<QContextMenuEvent *>(event));
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void ComboBoxUndo::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // Presses on the box outside the line edit, the arrow among them; a swallowed press keeps the
    // base from opening the list.
    if (Event_MouseDown(at.x(), at.y(), event->button() == Qt::RightButton)) {
        event->accept();
        return;
    }
    QComboBox::mousePressEvent(event);
}

void ComboBoxUndo::keyPressEvent(QKeyEvent *event)
{
    // The holder sees the key text first; true stops the box from handling the key.
    if (KeyDown(fw::Keyboard::keyText(event))) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void ComboBoxUndo::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    // mHasFocus keeps GotFocus from being raised again when the focus returns from the drop-down
    // list, which raised no LostFocus.
    if (!mHasFocus)
        Event_GotFocus();
}

void ComboBoxUndo::focusOutEvent(QFocusEvent *event)
{
    // Its own drop-down list takes the focus only for a moment.
    if (mHasFocus && TextEntryRules::isRealFocusMove(event->reason()))
        Event_LostFocus();
    QComboBox::focusOutEvent(event);
}

void ComboBoxUndo::contextMenuEvent(QContextMenuEvent *event)
{
    // The flag is cleared on every request, so it covers only the one that follows the press; a
    // request from the keyboard always shows the menu.
    const bool shown = m_menuShownByPress && event->reason() == QContextMenuEvent::Mouse;
    m_menuShownByPress = false;
    if (!shown)
        showContextMenu(event->globalPos());
    event->accept();
}

void ComboBoxUndo::showEvent(QShowEvent *event)
{
    QComboBox::showEvent(event);
    // The base showing runs first, so the box is visible when the holder hears Open.
    raiseOpen();
}

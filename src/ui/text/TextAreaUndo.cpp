// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/text/TextAreaUndo.h"

#include "core/StyledTextArea.h"
#include "core/UniversalExtension.h"
#include "platform/gui/Keyboard.h"
#include "platform/speech/Speech.h"
#include "ui/services/MenuItems.h"
#include "ui/text/EditSpeechMenu.h"
#include "ui/text/TextEntryRules.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScrollBar>

#include <memory>

namespace {

constexpr int kMostEntries = 21;
// A single-line area records no step after its baseline entry: its history
// exists, but the recording that would fill it stays switched off.
constexpr bool kRecordSingleLineSteps = false;

// Paragraph ends as the document keeps them.
QString documentText(QString text)
{
    // The two-character pair is replaced first, so "a\r\nb" becomes "a\nb"; replacing lone
    // carriage returns first would turn it into "a\n\nb".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

TextAreaUndo::TextAreaUndo(QWidget *parent)
    : QTextEdit(parent)
{
    // Every change to the document reaches Event_TextChange, including those made by setText,
    // setSelText, AppendText and the history restore in UndoAction.
    connect(this, &QTextEdit::textChanged, this, [this] { Event_TextChange(); });
}

bool TextAreaUndo::nativeRegime() const
{
    // The native regime needs both a multi-line area and TextEntryRules::kNativeTextEditing; a
    // single-line area always uses the area's own history.
    return m_multiLine && TextEntryRules::kNativeTextEditing;
}

void TextAreaUndo::applyUndoSetting()
{
    // The document's own undo serves the native regime alone, and never an
    // area that undoes nothing: then Undo is never enabled, not merely inert.
    document()->setUndoRedoEnabled(nativeRegime() && !m_disableUndo);
}

void TextAreaUndo::setMultiLine(bool multiLine)
{
    // Scroll bars and the document's undo both depend on m_multiLine, so both are applied again
    // here.
    m_multiLine = multiLine;
    applyScrollBars();
    applyUndoSetting();
}

void TextAreaUndo::applyScrollBars()
{
    // A horizontal bar is offered only on a multi-line area, whatever m_scrollBarHorizontal holds.
    const bool horizontal = m_multiLine && m_scrollBarHorizontal;
    // Lines wrap at the area's width unless a horizontal bar lets them run
    // on; a single line never wraps.
    setLineWrapMode(m_multiLine && !m_scrollBarHorizontal ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(m_multiLine && m_scrollBarVertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TextAreaUndo::setScrollBarHorizontal(bool on)
{
    m_scrollBarHorizontal = on;
    applyScrollBars();
}

void TextAreaUndo::setScrollBarVertical(bool on)
{
    m_scrollBarVertical = on;
    applyScrollBars();
}

void TextAreaUndo::setBorder(bool border)
{
    setFrameShape(border ? QFrame::StyledPanel : QFrame::NoFrame);
}

QColor TextAreaUndo::DefaultTextColor() const
{
    return palette().color(QPalette::Text);
}

void TextAreaUndo::setDefaultTextColor(const QColor &color)
{
    TextEntryRules::setEnabledColor(*this, QPalette::Text, color);
}

QColor TextAreaUndo::BackColor() const
{
    return palette().color(QPalette::Base);
}

void TextAreaUndo::setBackColor(const QColor &color)
{
    TextEntryRules::setEnabledColor(*this, QPalette::Base, color);
}

void TextAreaUndo::setDisableUndo(bool disable)
{
    m_disableUndo = disable;
    applyUndoSetting();
}

// ---- text and selection

void TextAreaUndo::setText(const QString &text)
{
    setPlainText(text);
    FixScrollbars();
}

void TextAreaUndo::setStyledHtml(const QString &html)
{
    setHtml(html);
    FixScrollbars();
}

qint32 TextAreaUndo::SelStart() const
{
    return textCursor().selectionStart();
}

void TextAreaUndo::setSelStart(qint32 start)
{
    QTextCursor cursor = textCursor();
    // characterCount counts the final paragraph end, so the last valid position is one less. For
    // "abc" the count is 4 and a start of 10 becomes 3; a negative start becomes 0. Setting the
    // position without KeepAnchor also collapses any selection.
    cursor.setPosition(qBound(0, start, document()->characterCount() - 1));
    setTextCursor(cursor);
}

qint32 TextAreaUndo::SelLength() const
{
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void TextAreaUndo::setSelLength(qint32 length)
{
    QTextCursor cursor = textCursor();
    // The new selection always runs forward from the lower end, whichever way it was made.
    const int start = cursor.selectionStart();
    cursor.setPosition(start);
    // A negative length leaves an empty selection at start; a length past the text stops at its
    // end.
    cursor.setPosition(qBound(start, start + length, document()->characterCount() - 1), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

QString TextAreaUndo::SelText() const
{
    // The document keeps paragraph ends as U+2029; the program reads them as
    // line ends, as Text does.
    return textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

void TextAreaUndo::setSelText(const QString &text)
{
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int length = cursor.selectionEnd() - start;
    const QString inserted = documentText(text);
    // A separate cursor brackets the change, so the replacement becomes one step in the document's
    // undo.
    QTextCursor step(document());
    step.beginEditBlock();
    // A non-empty selection goes through ReplaceRange; an empty one inserts at the caret.
    if (length > 0)
        StyledTextArea::ReplaceRange(*document(), start, length, inserted);
    else
        cursor.insertText(inserted); // in the style the caret types with
    step.endEditBlock();
    // The caret lands after the inserted text. With a selection at 2 of length 3 replaced by "xy",
    // the caret ends at 4. The position is clamped to the last valid position.
    cursor.setPosition(qMin(start + int(inserted.size()), document()->characterCount() - 1));
    setTextCursor(cursor);
    FixScrollbars();
}

void TextAreaUndo::AppendText(const QString &text)
{
    // Appending through its own cursor leaves the visible caret and selection where they were. The
    // edit block makes the append one undo step.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    cursor.insertText(documentText(text));
    cursor.endEditBlock();
    FixScrollbars();
}

void TextAreaUndo::Paste()
{
    // The toolkit's paste is bracketed so that it counts as a single undo step.
    QTextCursor step(document());
    step.beginEditBlock();
    paste();
    step.endEditBlock();
    FixScrollbars();
}

qint32 TextAreaUndo::ScrollPosition() const
{
    return verticalScrollBar()->value();
}

void TextAreaUndo::setScrollPosition(qint32 position)
{
    verticalScrollBar()->setValue(position);
}

void TextAreaUndo::FixScrollbars()
{
    // Composite windows needed their scroll bars redrawn after changes from
    // code; windows here draw them right by themselves.
}

// ---- history

void TextAreaUndo::recordState()
{
    // The three lists grow together, so index i in each describes the same state. A plain area
    // stores an empty string in place of its styled text.
    UndoString.append(Text());
    UndoStringBinary.append(Styled() ? StyledHtml() : QString());
    UndoStringParagraphAlignments.append(
        UniversalExtension::JoinIntegerArrayTVX(ParaghraphAlignments(), QStringLiteral(",")));
}

void TextAreaUndo::ResetHistory()
{
    // In the native regime, or when undo is disabled, the lists are left as they are. Otherwise
    // the history is cut back to one baseline entry, which UndoAction will not undo.
    if (nativeRegime() || m_disableUndo)
        return;
    UndoString.clear();
    UndoStringBinary.clear();
    UndoStringParagraphAlignments.clear();
    recordState();
}

void TextAreaUndo::UndoAction()
{
    if (isReadOnly() || m_disableUndo)
        return;
    if (nativeRegime()) {
        undo();
        return;
    }
    // The last entry is the current state, so an undo needs at least two entries. With [A, B, C],
    // last is 2: B is shown, and C is removed, leaving [A, B].
    const qsizetype last = UndoString.size() - 1;
    if (last < 1)
        return;
    // Setting the whole text moves the scroll position, so it is saved here and put back at the
    // end.
    const qint32 scroll = ScrollPosition();
    // Undoing keeps Event_TextChange from recording the restored text as a new step.
    Undoing = true;
    // A styled area restores its styled text and its paragraph alignments from the same index. A
    // plain area restores only its text.
    if (Styled()) {
        setStyledHtml(UndoStringBinary.at(last - 1));
        setParaghraphAlignments(UniversalExtension::SplitIntegerArrayTVX(UndoStringParagraphAlignments.at(last - 1),
                                                                         QStringLiteral(",")));
    } else {
        setText(UndoString.at(last - 1));
    }
    UndoString.removeLast();
    UndoStringBinary.removeLast();
    UndoStringParagraphAlignments.removeLast();
    // After an undo the caret is placed at the end of the text.
    setSelStart(qint32(Text().size()));
    Undoing = false;
    if (ScrollPosition() != scroll)
        setScrollPosition(scroll);
}

void TextAreaUndo::ValidateFieldTVX()
{
    const TextEntryRules::NumberMode mode{CurrencyField, NumberField, NumberFieldAllowNegative,
                                          NumberFieldAllowDecimal, NumberFieldAllowEmpty, false};
    // The text is set only when normalising changes it, so an already valid text raises no extra
    // TextChange.
    const QString target = TextEntryRules::normalised(mode, Text());
    if (target != Text())
        setText(target);
}

void TextAreaUndo::CocoaBeginEditingTVX()
{
    // Only the outermost begin creates the batch cursor. The document joins nested blocks on it
    // into one step, which closes with the last matching end.
    if (m_batchDepth++ == 0)
        m_batch = QTextCursor(document());
    m_batch.beginEditBlock();
}

void TextAreaUndo::CocoaEndEditingTVX()
{
    // An end without its beginning is ignored rather than unbalancing the
    // document's own count of open batches.
    if (m_batchDepth == 0)
        return;
    m_batch.endEditBlock();
    --m_batchDepth;
}

// ---- events raised to the holder

void TextAreaUndo::Action()
{
    // Each of these events does nothing when the holder has installed no handler.
    if (on.Action)
        on.Action();
}

void TextAreaUndo::TextChange()
{
    if (on.TextChange)
        on.TextChange();
}

void TextAreaUndo::Open()
{
    if (on.Open)
        on.Open();
}

bool TextAreaUndo::KeyDown(const QString &key)
{
    // With no handler installed, the key is not claimed.
    return on.KeyDown && on.KeyDown(key);
}

void TextAreaUndo::GotFocus()
{
    if (on.GotFocus)
        on.GotFocus();
}

void TextAreaUndo::LostFocus()
{
    if (on.LostFocus)
        on.LostFocus();
}

void TextAreaUndo::EnableMenuItems()
{
    if (on.EnableMenuItems)
        on.EnableMenuItems();
}

void TextAreaUndo::DoubleClick(qint32 x, qint32 y)
{
    if (on.DoubleClick)
        on.DoubleClick(x, y);
}

bool TextAreaUndo::MouseDown(qint32 x, qint32 y)
{
    // With no handler installed, the press is not claimed.
    return on.MouseDown && on.MouseDown(x, y);
}

// ---- the area's own handling

void TextAreaUndo::raiseOpen()
{
    // showEvent calls this each time the area is shown; the flag lets Open run once for the life
    // of the area.
    if (m_opened)
        return;
    m_opened = true;
    Event_Open();
}

void TextAreaUndo::Event_Open()
{
    // A read-only native area leaves the document's undo setting unchanged; a non-native area
    // starts its own history from the current text.
    if (nativeRegime()) {
        if (!isReadOnly())
            applyUndoSetting();
    } else {
        ResetHistory();
    }
    Open();
}

void TextAreaUndo::Event_TextChange()
{
    // The step is recorded only for a single-line area whose text really changed and is not being
    // restored by UndoAction. sLastText prevents duplicate entries.
    if (!m_disableUndo && kRecordSingleLineSteps && !m_multiLine && !Undoing && Text() != sLastText) {
        recordState();
        // The oldest states are dropped from all three lists together, so the history never holds
        // more than kMostEntries states, which allow 20 undos.
        while (UndoString.size() > kMostEntries) {
            UndoString.removeFirst();
            UndoStringBinary.removeFirst();
            UndoStringParagraphAlignments.removeFirst();
        }
        sLastText = Text();
    }
    if (!m_multiLine) {
        const QString current = Text();
        const TextEntryRules::TrailingLineEnds ends = TextEntryRules::trailingLineEnds(current);
        if (ends.count > 0) {
            // Removed in place, so the styles before them stay, and all at
            // once: the removal runs this handling again for the shorter
            // text, and each line end then raises its Action and TextChange
            // as if cut one after the other. A removal per line end would
            // nest as deep as there are line ends and could overflow the
            // stack.
            QTextCursor end(document());
            end.movePosition(QTextCursor::End);
            // The selection runs back from the end over current.size() − ends.kept characters, so
            // everything after the first ends.kept characters is cut.
            end.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, int(current.size() - ends.kept));
            end.removeSelectedText();
            // The caret goes to the end of the shortened text, and the view scrolls back to the
            // top.
            setSelStart(qint32(Text().size()));
            setScrollPosition(0);
            // With three line ends the loop runs twice. The Action after it and the TextChange
            // below make three of each from this call, besides the TextChange raised by the nested
            // call during the removal.
            for (int i = 1; i < ends.count; ++i) {
                Action();
                TextChange();
            }
            Action();
        }
    }
    TextChange();
}

bool TextAreaUndo::Event_KeyDown(const QString &key)
{
    if (KeyDown(key))
        return true;
    // An empty key text reads as code 0, which matches neither code below.
    const char16_t code = key.isEmpty() ? 0 : key.at(0).unicode();
    // Only a single-line area raises Action for codes 3 and 13.
    if (!m_multiLine && (code == 3 || code == 13))
        Action(); // and the key still reaches the text
    const TextEntryRules::NumberMode mode{CurrencyField, NumberField, NumberFieldAllowNegative,
                                          NumberFieldAllowDecimal, NumberFieldAllowEmpty, false};
    // True refuses the key; keyPressEvent then accepts the event, so the text never receives it.
    return TextEntryRules::refusesKey(mode, key, Text(), SelStart());
}

bool TextAreaUndo::Event_MouseDown(qint32 x, qint32 y)
{
    // The previous press time is taken before the holder sees this press. A holder that claims the
    // press therefore also skips the DoubleClick check.
    const double previous = TextEntryRules::startPress(LastMouseDownTicks);
    if (MouseDown(x, y))
        return true;
    if (TextEntryRules::endsDoubleClick(previous, LastMouseDownTicks))
        DoubleClick(x, y);
    return false;
}

void TextAreaUndo::Event_GotFocus()
{
    // HasFocus is set before the holder hears of the focus. focusInEvent relies on it to raise
    // GotFocus only once per real gain of focus.
    HasFocus = true;
    GotFocus();
}

void TextAreaUndo::Event_LostFocus()
{
    HasFocus = false;
    // Setting the start alone collapses the selection to its lower end.
    if (!mKeepSelectionOnLosingFocus && SelLength() > 0)
        setSelStart(SelStart());
    // Number and currency fields are normalised before the holder's LostFocus sees the text.
    ValidateFieldTVX();
    LostFocus();
}

// ---- the menu bar

void TextAreaUndo::enableMenuItems()
{
    // A read-only area leaves Undo as it was. Otherwise the own history needs a baseline plus one
    // step, the same test UndoAction applies.
    if (!isReadOnly()) {
        if (QAction *undo = MenuItems::EditUndo()) {
            undo->setEnabled(nativeRegime() ? document()->isUndoRedoEnabled() && document()->isUndoAvailable()
                                            : UndoString.size() >= 2);
        }
    }
    TextEntryRules::enableSelectAllAndSpeech(SelLength(), Text(), true);
    EnableMenuItems();
}

// Any other name answers false, so the item is not handled here.
bool TextAreaUndo::handleMenuItem(const QString &name)
{
    if (name == QLatin1String("EditUndo"))
        return _EditUndo_Action();
    if (name == QLatin1String("EditPaste"))
        return _EditPaste_Action();
    if (name == QLatin1String("SpeechStopSpeaking"))
        return _SpeechStopSpeaking_Action();
    if (name == QLatin1String("EditSelectAll"))
        return _EditSelectAll_Action();
    if (name == QLatin1String("SpeechStartSpeaking"))
        return _SpeechStartSpeaking_Action();
    if (name == QLatin1String("EditCut"))
        return _EditCut_Action();
    if (name == QLatin1String("EditClear"))
        return _EditClear_Action();
    return false;
}

bool TextAreaUndo::_EditUndo_Action()
{
    UndoAction();
    return true;
}

bool TextAreaUndo::_EditPaste_Action()
{
    // A read-only area ignores Paste but still reports the item as handled.
    if (!isReadOnly())
        Paste();
    return true;
}

bool TextAreaUndo::_SpeechStopSpeaking_Action()
{
    fw::Speech::stop();
    return true;
}

bool TextAreaUndo::_EditSelectAll_Action()
{
    selectAll();
    return true;
}

bool TextAreaUndo::_SpeechStartSpeaking_Action()
{
    speakText();
    return true;
}

bool TextAreaUndo::_EditCut_Action()
{
    // A native cut is bracketed into one undo step. Outside the native regime a read-only area
    // cuts nothing.
    if (nativeRegime()) {
        QTextCursor step(document());
        step.beginEditBlock();
        cut();
        step.endEditBlock();
    } else if (!isReadOnly()) {
        cutOwn();
    }
    return true;
}

bool TextAreaUndo::_EditClear_Action()
{
    if (!isReadOnly())
        setSelText(QString());
    return true;
}

void TextAreaUndo::cutOwn()
{
    // The clipboard receives the selection with line ends as \n. The deletion then goes through
    // setSelText, so it is one step, and the caret ends at the cut point.
    QGuiApplication::clipboard()->setText(SelText());
    setSelText(QString());
}

void TextAreaUndo::speakText()
{
    // With nothing selected, the whole text is spoken.
    fw::Speech::speak(SelLength() != 0 ? SelText() : Text(), true);
}

// ---- the context menu

void TextAreaUndo::CreatePopup(QMenu *base)
{
    const bool editable = !isReadOnly();
    const bool selection = SelLength() > 0;
    const bool speech = fw::Speech::available();
    EditSpeechMenu::State state;
    // hasUndo follows DisableUndo only; whether Undo can be chosen is decided separately below, by
    // the same tests as enableMenuItems.
    state.hasUndo = !m_disableUndo;
    if (nativeRegime())
        state.canUndo = editable && document()->isUndoAvailable();
    else
        state.canUndo = editable && UndoString.size() >= 2;
    state.canCut = selection && editable;
    state.canCopy = selection;
    state.canPaste = EditSpeechMenu::clipboardHasText() && editable;
    state.canDelete = selection && editable;
    // Select All is offered unless the text is empty or already fully selected. For "abc" with all
    // three characters selected, it is off.
    state.canSelectAll = SelLength() != Text().size() && !Text().isEmpty();
    state.canStartSpeaking = speech && !Text().isEmpty();
    state.canStopSpeaking = speech;
    EditSpeechMenu::Populate(base, state);
}

void TextAreaUndo::HandleMenuAction(const QString &command)
{
    using EditSpeechMenu::Command;
    const bool editable = !isReadOnly();
    switch (EditSpeechMenu::CommandNamed(command)) {
    case Command::Undo:
        UndoAction();
        break;
    case Command::Cut:
        // A single-line area copies, cuts and pastes through SelText and setSelText rather than
        // the toolkit. Its paragraph ends thus become \n, and pasted carriage returns are
        // normalised.
        if (m_multiLine)
            _EditCut_Action();
        else if (editable)
            cutOwn();
        break;
    case Command::Copy:
        if (m_multiLine)
            copy();
        else
            QGuiApplication::clipboard()->setText(SelText());
        break;
    case Command::Paste:
        if (m_multiLine)
            _EditPaste_Action();
        else if (editable)
            setSelText(QGuiApplication::clipboard()->text());
        break;
    case Command::Delete:
        if (editable)
            setSelText(QString());
        break;
    case Command::SelectAll:
        selectAll();
        break;
    case Command::StartSpeaking:
        speakText();
        break;
    case Command::StopSpeaking:
        fw::Speech::stop();
        break;
    case Command::None:
        break;
    }
}

void TextAreaUndo::contextMenuEvent(QContextMenuEvent *event)
{
    // In native editing the toolkit's menu performs its own commands; only the two Speech commands
    // are routed to HandleMenuAction.
    if (TextEntryRules::kNativeTextEditing) {
        // The toolkit's own text menu, with the Speech commands after it.
        std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
        const bool speech = fw::Speech::available();
        EditSpeechMenu::State state;
        state.canStartSpeaking = speech && !Text().isEmpty();
        state.canStopSpeaking = speech;
        menu->addSeparator();
        EditSpeechMenu::AppendSpeech(menu.get(), state);
        const QAction *chosen = EditSpeechMenu::Exec(menu.get(), event->globalPos());
        const QString command = EditSpeechMenu::CommandNameOf(chosen);
        const EditSpeechMenu::Command speak = EditSpeechMenu::CommandNamed(command);
        if (speak == EditSpeechMenu::Command::StartSpeaking || speak == EditSpeechMenu::Command::StopSpeaking)
            HandleMenuAction(command);
    } else {
        QMenu menu;
        CreatePopup(&menu);
        // Exec returns null when the menu is dismissed, and then nothing is done.
        if (const QAction *chosen = EditSpeechMenu::Exec(&menu, event->globalPos()))
            HandleMenuAction(EditSpeechMenu::CommandNameOf(chosen));
    }
    // Accepting the event keeps it from reaching the parent widget.
    event->accept();
}

// ---- toolkit events

void TextAreaUndo::keyPressEvent(QKeyEvent *event)
{
    // Keys that runEditKey handles reach neither the holder nor the text.
    if (TextEntryRules::runEditKey(event, *this, this))
        return;
    if (Event_KeyDown(fw::Keyboard::keyText(event))) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

bool TextAreaUndo::press(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (!Event_MouseDown(at.x(), at.y()))
        return false;
    event->accept();
    return true;
}

void TextAreaUndo::mousePressEvent(QMouseEvent *event)
{
    // Only left presses are offered to the holder; other buttons go straight to the toolkit.
    if (event->button() == Qt::LeftButton && press(event))
        return;
    QTextEdit::mousePressEvent(event);
}

void TextAreaUndo::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The toolkit delivers the second press of a double click here rather than to mousePressEvent.
    // Routing it through press lets Event_MouseDown see both presses.
    if (event->button() == Qt::LeftButton && press(event))
        return;
    QTextEdit::mouseDoubleClickEvent(event);
}

void TextAreaUndo::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    // HasFocus stays true across focus losses that are not real moves, so regaining focus after
    // one of them raises no second GotFocus.
    if (!HasFocus)
        Event_GotFocus();
}

void TextAreaUndo::focusOutEvent(QFocusEvent *event)
{
    // Only a focus loss that isRealFocusMove accepts clears HasFocus, collapses the selection and
    // raises LostFocus.
    if (HasFocus && TextEntryRules::isRealFocusMove(event->reason()))
        Event_LostFocus();
    QTextEdit::focusOutEvent(event);
}

void TextAreaUndo::showEvent(QShowEvent *event)
{
    QTextEdit::showEvent(event);
    // Open is raised after the toolkit has shown the area.
    raiseOpen();
}

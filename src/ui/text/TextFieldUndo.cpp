// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/text/TextFieldUndo.h"

#include "platform/gui/Keyboard.h"
#include "platform/gui/WebBrowser.h"
#include "platform/speech/Speech.h"
#include "ui/services/MenuItems.h"
#include "ui/text/EditSpeechMenu.h"
#include "ui/text/TextEntryRules.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QUrl>

#include <limits>

namespace {

// Once the history holds more than this many texts the oldest go first, so Undo reaches back at
// most 20 steps.
constexpr int kMostTexts = 21;
const QColor kLinkColour(0x00, 0x00, 0xFF);
const QColor kPressedLinkColour(0xFF, 0x00, 0x00);

// Only web and mail links leave the program: a text that names another
// scheme (file:, smb:, a custom handler) could start anything at all.
bool opensAsLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"));
}

} // namespace

TextFieldUndo::TextFieldUndo(QWidget *parent)
    : QLineEdit(parent)
{
    // Called at construction so the field starts without the line edit's own length limit.
    setLimitText(0);
    // The connection runs the handling for every change, assigned ones included, which is why
    // UndoAction sets Undoing and ValidateFieldTVX assigns only on a difference.
    connect(this, &QLineEdit::textChanged, this, [this] { Event_TextChange(); });
}

// ---- properties

bool TextFieldUndo::Password() const
{
    return echoMode() == QLineEdit::Password;
}

void TextFieldUndo::setPassword(bool password)
{
    // Saved and restored around the echo change, so switching the password echo leaves the
    // focus-ring flag and the read-only state as they were.
    const bool focusRing = UseFocusRing;
    const bool readOnly = isReadOnly();
    setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    UseFocusRing = focusRing;
    setReadOnly(readOnly);
}

void TextFieldUndo::setMaskText(const QString &mask)
{
    // The old validator is fetched before the new one is installed and deleted only when this
    // field is its parent; one parented elsewhere is left to its owner.
    const QValidator *previous = validator();
    if (mask.isEmpty()) {
        setValidator(nullptr);
    } else {
        // Example: the mask "(###) ###-####" has ten "#", giving \d{0,10}, which accepts up to ten
        // digits and nothing else.
        const QString digits = QStringLiteral("\\d{0,%1}").arg(mask.count(QLatin1Char('#')));
        setValidator(new QRegularExpressionValidator(QRegularExpression(digits), this));
    }
    if (previous && previous->parent() == this)
        delete previous;
}

void TextFieldUndo::setLimitText(int characters)
{
    // The line edit's own default, 32767, is a limit: it would cut a longer
    // text assigned from a document without a word.
    setMaxLength(characters > 0 ? characters : std::numeric_limits<int>::max());
}

qint32 TextFieldUndo::AlignmentCode() const
{
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    // Centre is tested before right, so an alignment holding both reads as 2; left and justified
    // read as 1.
    if (horizontal & Qt::AlignHCenter)
        return 2;
    if (horizontal & Qt::AlignRight)
        return 3;
    return 1;
}

void TextFieldUndo::setAlignmentCode(qint32 code)
{
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (code == 2)
        horizontal = Qt::AlignHCenter;
    else if (code == 3)
        horizontal = Qt::AlignRight;
    setAlignment(horizontal | Qt::AlignVCenter);
}

QColor TextFieldUndo::TextColor() const
{
    return palette().color(QPalette::Text);
}

void TextFieldUndo::setTextColor(const QColor &color)
{
    TextEntryRules::setEnabledColor(*this, QPalette::Text, color);
}

void TextFieldUndo::setBackColor(const QColor &color)
{
    TextEntryRules::setEnabledColor(*this, QPalette::Base, color);
}

qint32 TextFieldUndo::SelStart() const
{
    // With a selection this is its left end, whichever way it was dragged.
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void TextFieldUndo::setSelStart(qint32 start)
{
    setCursorPosition(start);
}

qint32 TextFieldUndo::SelLength() const
{
    return qint32(selectedText().size());
}

void TextFieldUndo::setSelLength(qint32 length)
{
    // The new selection is anchored at SelStart, so an existing one is replaced by one of the
    // given length from its left end.
    setSelection(SelStart(), length);
}

QString TextFieldUndo::SelText() const
{
    return selectedText();
}

void TextFieldUndo::setSelText(const QString &text)
{
    // The whole text is rebuilt and assigned, so the change runs Event_TextChange and is recorded
    // like a typed edit. Example: "hello" with "ell" selected and "ipp" given becomes "hippo" with
    // the insertion point at 4.
    const qint32 start = SelStart();
    QString changed = this->text();
    changed.replace(start, SelLength(), text);
    setText(changed);
    // Clamped because the assigned text can come back shorter, cut by the length limit or by a
    // trailing line end.
    setCursorPosition(qMin(start + qint32(text.size()), qint32(this->text().size())));
}

// ---- history and replacement

void TextFieldUndo::ResetHistory()
{
    // With one entry Undo stays disabled, since it needs two, until the next change is recorded.
    undoString = {text()};
}

void TextFieldUndo::UndoAction()
{
    // The last entry is the current text; the one before it is what Undo restores.
    if (undoString.size() < 2 || isReadOnly())
        return;
    // Undoing stops the text-change handling from appending the restored text again; removing the
    // last entry then leaves the restored text as the newest entry.
    Undoing = true;
    setText(undoString.at(undoString.size() - 2));
    undoString.removeLast();
    setCursorPosition(int(text().size()));
    Undoing = false;
}

void TextFieldUndo::StyleReplace(const QString &find, const QString &replacement)
{
    if (isReadOnly() || find.isEmpty())
        return;
    const qsizetype at = text().indexOf(find, 0, Qt::CaseInsensitive);
    if (at < 0)
        return;
    // Selecting and then calling setSelText reuses its splice, history recording and placement of
    // the insertion point.
    setSelection(int(at), int(find.size()));
    setSelText(replacement);
}

void TextFieldUndo::StyleReplaceAll(const QString &find, const QString &replacement)
{
    if (isReadOnly() || find.isEmpty())
        return;
    // Example: "a" replaced by "aa" in "ab" gives "aab"; the search then resumes at 2 and finds
    // nothing more.
    qsizetype from = 0;
    qsizetype at;
    while ((at = text().indexOf(find, from, Qt::CaseInsensitive)) >= 0) {
        setSelection(int(at), int(find.size()));
        setSelText(replacement);
        // Go on after the inserted text, so a replacement that holds the
        // search text is never replaced again.
        from = at + replacement.size();
    }
}

void TextFieldUndo::ValidateFieldTVX()
{
    // Passed in the struct's member order: currency, number, negative, decimal, empty, first plus.
    const TextEntryRules::NumberMode mode{CurrencyField, NumberField, NumberFieldAllowNegative,
                                          NumberFieldAllowDecimal, NumberFieldAllowEmpty, NumberFieldAllowFirstPlus};
    const QString target = TextEntryRules::normalised(mode, text());
    // Assigned only on a difference, so a text already in form causes no change event and no
    // history entry.
    if (target != text())
        setText(target);
}

// ---- events raised to the holder

void TextFieldUndo::TextChange()
{
    // Each raise calls the holder's function only when one is set; otherwise nothing happens.
    if (on.TextChange)
        on.TextChange();
}

void TextFieldUndo::EnableMenuItems()
{
    if (on.EnableMenuItems)
        on.EnableMenuItems();
}

void TextFieldUndo::Open()
{
    if (on.Open)
        on.Open();
}

void TextFieldUndo::GotFocus()
{
    if (on.GotFocus)
        on.GotFocus();
}

void TextFieldUndo::LostFocus()
{
    if (on.LostFocus)
        on.LostFocus();
}

void TextFieldUndo::Action()
{
    if (on.Action)
        on.Action();
}

bool TextFieldUndo::KeyDown(const QString &key)
{
    // Without a holder function the answer is false, so the field's own handling goes on.
    return on.KeyDown && on.KeyDown(key);
}

bool TextFieldUndo::MouseDown(qint32 x, qint32 y)
{
    return on.MouseDown && on.MouseDown(x, y);
}

void TextFieldUndo::DoubleClick(qint32 x, qint32 y)
{
    if (on.DoubleClick)
        on.DoubleClick(x, y);
}

// ---- the field's own handling

void TextFieldUndo::raiseOpen()
{
    // m_opened makes Open run once, whether a window raises it early or the first showEvent does.
    if (m_opened)
        return;
    m_opened = true;
    Event_Open();
}

void TextFieldUndo::Event_Open()
{
    if (URLField) {
        QFont underlined = font();
        underlined.setUnderline(true);
        setFont(underlined);
        setTextColor(kLinkColour);
    }
    // The history restarts from the text at Open, so texts assigned before it cannot be undone to.
    ResetHistory();
    Open();
}

void TextFieldUndo::Event_TextChange()
{
    const QString current = text();
    const TextEntryRules::TrailingLineEnds ends = TextEntryRules::trailingLineEnds(current);
    // Compared with letter case: a change of case alone is an edit the user
    // expects Undo to take back. A text about to lose its line end is never
    // shown, so only the shortened text is recorded: otherwise an Undo would
    // bring back a text that is cut again at once, changing nothing.
    if (!Undoing && ends.count == 0 && current != sLastText) {
        undoString.append(current);
        while (undoString.size() > kMostTexts)
            undoString.removeFirst();
    }
    if (ends.count > 0) {
        // Every trailing line end goes in one assignment, which runs this
        // handling for the shortened text; each line end then raises its
        // Action and TextChange as if cut one after the other. An assignment
        // per line end would nest as deep as there are line ends, and a text
        // ending in thousands of them would overflow the stack.
        setText(current.left(ends.kept));
        // The shortened text's own handling has already run inside this assignment, recording it
        // and raising one TextChange.
        setCursorPosition(int(text().size()));
        // Example: "ab\r\n\n" holds two line ends; after the assignment leaves "ab" the loop runs
        // once, and the Action below with the TextChange at the end close the second one.
        for (int i = 1; i < ends.count; ++i) {
            Action();
            sLastText = text();
            TextChange();
        }
        Action();
    }
    // Stored after any cut, so the next change is compared with the text actually shown.
    sLastText = text();
    TextChange();
}

void TextFieldUndo::Event_GotFocus()
{
    // HasFocus is set before the holder runs, so a GotFocus handler already sees it.
    HasFocus = true;
    GotFocus();
}

void TextFieldUndo::Event_LostFocus()
{
    HasFocus = false;
    // A selection collapses to its left end before the text is normalised and LostFocus is raised.
    if (SelLength() > 0)
        setCursorPosition(SelStart());
    ValidateFieldTVX();
    LostFocus();
}

bool TextFieldUndo::Event_KeyDown(const QString &key)
{
    if (KeyDown(key))
        return true;
    // An empty key reads as code 0 and is never taken as Return or Enter; a captured one raises
    // Action and is consumed before the line edit sees it.
    const char16_t code = key.isEmpty() ? 0 : key.at(0).unicode();
    if (CaptureEnterKey && (code == 13 || code == 3)) {
        Action();
        return true;
    }
    const TextEntryRules::NumberMode mode{CurrencyField, NumberField, NumberFieldAllowNegative,
                                          NumberFieldAllowDecimal, NumberFieldAllowEmpty, NumberFieldAllowFirstPlus};
    // True means refused: keyPressEvent then accepts the key without passing it on, so it inserts
    // nothing.
    return TextEntryRules::refusesKey(mode, key, text(), SelStart());
}

bool TextFieldUndo::Event_MouseDown(qint32 x, qint32 y)
{
    // The press is timed before the holder sees it, so a press the holder takes still counts as
    // the first of a pair.
    const double previous = TextEntryRules::startPress(LastMouseDownTicks);
    if (MouseDown(x, y))
        return true;
    // A double click does not end the handling, so a command-key press below can still be taken.
    if (TextEntryRules::endsDoubleClick(previous, LastMouseDownTicks))
        DoubleClick(x, y);
    // Taking the press keeps the line edit from moving the insertion point and makes the release
    // reach Event_MouseUp, which opens the link.
    if (URLField && !text().isEmpty() && fw::Keyboard::AsyncCommandKey()) {
        setTextColor(kPressedLinkColour);
        return true;
    }
    return false;
}

void TextFieldUndo::Event_MouseUp(qint32 x, qint32 y)
{
    Q_UNUSED(x);
    Q_UNUSED(y);
    // Reached for every left press the field or its holder took; in URL mode it restores the link
    // colour and opens the text.
    if (!URLField)
        return;
    setTextColor(kLinkColour);
    openLink();
}

void TextFieldUndo::openLink()
{
    const QString link = text();
    if (link.isEmpty())
        return;
    QUrl url;
    if (link.contains(QLatin1Char('@')))
        url = QUrl::fromEncoded(QByteArrayLiteral("mailto:") + QUrl::toPercentEncoding(link), QUrl::StrictMode);
    else if (link.contains(QLatin1String("://")))
        url = QUrl(link);
    else
        url = QUrl(QStringLiteral("http://") + link);
    // A link that fails to parse or names another scheme ends here without any message.
    if (!opensAsLink(url))
        return;
    fw::openInBrowser(url, QStringLiteral("The link could not be opened."), url.toDisplayString());
}

// ---- the menu bar

void TextFieldUndo::enableMenuItems()
{
    // The field's own history decides, both ways: the enabling pass starts
    // Undo from the line edit's internal history, which the field never uses.
    if (QAction *undo = MenuItems::EditUndo())
        undo->setEnabled(!isReadOnly() && undoString.size() >= 2);
    // A password is never read out.
    TextEntryRules::enableSelectAllAndSpeech(SelLength(), text(), !Password());
    // The holder's EnableMenuItems runs last, so it can override what the field enabled.
    EnableMenuItems();
}

bool TextFieldUndo::handleMenuItem(const QString &name)
{
    if (name == QLatin1String("EditSelectAll"))
        return _EditSelectAll_Action();
    if (name == QLatin1String("EditUndo"))
        return _EditUndo_Action();
    if (name == QLatin1String("SpeechStartSpeaking"))
        return _SpeechStartSpeaking_Action();
    if (name == QLatin1String("SpeechStopSpeaking"))
        return _SpeechStopSpeaking_Action();
    // Other names answer false and are left to others.
    return false;
}

bool TextFieldUndo::_EditSelectAll_Action()
{
    selectAll();
    return true;
}

bool TextFieldUndo::_EditUndo_Action()
{
    UndoAction();
    return true;
}

bool TextFieldUndo::_SpeechStartSpeaking_Action()
{
    speakText();
    return true;
}

bool TextFieldUndo::_SpeechStopSpeaking_Action()
{
    fw::Speech::stop();
    return true;
}

void TextFieldUndo::speakText()
{
    if (Password())
        return;
    // The selection is spoken when there is one, otherwise the whole text.
    fw::Speech::speak(SelLength() != 0 ? SelText() : text(), true);
}

// ---- the context menu

void TextFieldUndo::CreatePopup(QMenu *base)
{
    const bool editable = !isReadOnly();
    const bool selection = SelLength() > 0;
    const bool changes = commandsChangeText();
    const bool speech = fw::Speech::available();
    EditSpeechMenu::State state;
    state.canUndo = changes && editable && undoString.size() >= 2;
    // Cut and Copy are withheld for a password, so its text never reaches the clipboard.
    state.canCut = changes && selection && editable && !Password();
    state.canCopy = selection && !Password();
    state.canPaste = changes && EditSpeechMenu::clipboardHasText() && editable;
    state.canDelete = changes && selection && editable;
    state.canSelectAll = SelLength() != text().size() && !text().isEmpty();
    // Unlike the menu bar's Start Speaking, this item is disabled for an empty text.
    state.canStartSpeaking = speech && !text().isEmpty() && !Password();
    state.canStopSpeaking = speech;
    EditSpeechMenu::Populate(base, state);
}

void TextFieldUndo::HandleMenuAction(const QString &command)
{
    using EditSpeechMenu::Command;
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Each command checks its conditions again, so a command that the current state forbids does
    // nothing.
    const bool editable = !isReadOnly() && commandsChangeText();
    switch (EditSpeechMenu::CommandNamed(command)) {
    case Command::Undo:
        // UndoAction checks the read-only state itself.
        if (commandsChangeText())
            UndoAction();
        break;
    case Command::Cut:
        if (editable && !Password()) {
            clipboard->setText(SelText());
            // Copying and then clearing the selection makes Cut a single history entry.
            setSelText(QString());
        }
        break;
    case Command::Copy:
        if (!Password())
            clipboard->setText(SelText());
        break;
    case Command::Paste:
        if (editable)
            setSelText(clipboard->text());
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

void TextFieldUndo::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu is built anew from the current state each time it opens.
    QMenu menu;
    CreatePopup(&menu);
    const QAction *chosen = EditSpeechMenu::Exec(&menu, event->globalPos());
    if (chosen)
        HandleMenuAction(EditSpeechMenu::CommandNameOf(chosen));
    event->accept();
}

// ---- toolkit events

bool TextFieldUndo::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Undo and Redo keys are the field's: Undo steps through its own
        // history, Redo does nothing; neither reaches a menu shortcut.
        auto *key = static_cast<QKeyEvent *>(event);
        // Accepting the override makes the toolkit deliver the key to this field as a key press
        // instead of triggering a shortcut; keyPressEvent then handles it.
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress && AcceptTabs) {
        // Tab is taken before the focus moves; a Tab the handling leaves
        // moves the focus as usual.
        auto *key = static_cast<QKeyEvent *>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        // Ctrl+Tab and Alt+Tab are left to the line edit.
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            if (Event_KeyDown(fw::Keyboard::keyText(key))) {
                key->accept();
                return true;
            }
        }
    }
    return QLineEdit::event(event);
}

void TextFieldUndo::keyPressEvent(QKeyEvent *event)
{
    // Redo is swallowed, since the field keeps no redo history.
    if (event->matches(QKeySequence::Redo)) {
        event->accept();
        return;
    }
    // The editing keys are taken before KeyDown, so a holder's KeyDown never sees them.
    if (TextEntryRules::runEditKey(event, *this, this))
        return;
    if (Event_KeyDown(fw::Keyboard::keyText(event))) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool TextFieldUndo::press(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // m_pressConsumed stays set until the left button is released, steering mouseMoveEvent and
    // mouseReleaseEvent.
    m_pressConsumed = Event_MouseDown(at.x(), at.y());
    if (m_pressConsumed)
        event->accept();
    return m_pressConsumed;
}

void TextFieldUndo::mousePressEvent(QMouseEvent *event)
{
    // Only left presses go through the field's handling; every other button goes straight to the
    // line edit.
    if (event->button() == Qt::LeftButton && press(event))
        return;
    QLineEdit::mousePressEvent(event);
}

void TextFieldUndo::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is a press like the first.
    if (event->button() == Qt::LeftButton && press(event))
        return;
    QLineEdit::mouseDoubleClickEvent(event);
}

void TextFieldUndo::mouseMoveEvent(QMouseEvent *event)
{
    // A press the field took is not a selection drag.
    if (m_pressConsumed && event->buttons() != Qt::NoButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseMoveEvent(event);
}

void TextFieldUndo::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressConsumed && event->button() == Qt::LeftButton) {
        m_pressConsumed = false;
        const QPoint at = event->position().toPoint();
        Event_MouseUp(at.x(), at.y());
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TextFieldUndo::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // HasFocus is still set after a focus loss that was no real move, so the return of the focus
    // raises no second GotFocus.
    if (!HasFocus)
        Event_GotFocus();
}

void TextFieldUndo::focusOutEvent(QFocusEvent *event)
{
    // The field's handling runs before the line edit's own focus-out processing.
    if (HasFocus && TextEntryRules::isRealFocusMove(event->reason()))
        Event_LostFocus();
    QLineEdit::focusOutEvent(event);
}

void TextFieldUndo::showEvent(QShowEvent *event)
{
    QLineEdit::showEvent(event);
    // Raised after the base show, so Open comes once the field is visible.
    raiseOpen();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The style commands of the two HTML editors and their buttons. The coded
// editor gets markup around its selection, or a background colour in its
// body tag; the styled editor styles its selection and colours its whole
// background. A command that asks first keeps the editor's selection across
// the question and changes nothing when the user cancels.
#include "message_window/wndMessage.h"

#include "message_dialogs/InsertMarkup.h"
#include "message_dialogs/wndSetTextSize.h"
#include "message_window/compose/StyleCommands.h"
#include "ui/dialogs/ColorChooser.h"
#include "ui/window_services/CoreBasicUIMessageBox.h"

#include <QTextCursor>

#include <functional>
#include <memory>

using StyleCommands::CodedStyle;

namespace {

// The size dialog, opened with that text and the insertion point after it;
// the size confirmed, or nothing.
std::optional<qint32> askTextSize(wndMessage *window, const QString &initial)
{
    // The dialog is owned here and freed on return, so WasSet and FinalSize are read after
    // ShowModalWithin returns and before the dialog goes.
    auto dialog = std::make_unique<wndSetTextSize>();
    dialog->wParent = window;
    dialog->txtNewSize()->setText(initial);
    // With "14" the start is 2, just past the offered digits.
    dialog->txtNewSize()->setSelStart(qint32(initial.size()));
    dialog->ShowModalWithin(window);
    // WasSet stays false when the user cancels. Callers then get nothing and leave the editor
    // untouched.
    if (!dialog->WasSet)
        return std::nullopt;
    return dialog->FinalSize;
}

} // namespace

// Focus is asked for only when the editor lacks it, so the commands can call this both before and
// after touching the selection without effect the second time.
void wndMessage::focusEditor(TextAreaUndo *editor)
{
    if (!editor->HasFocus)
        editor->setFocus(Qt::OtherFocusReason);
}

// ---- the coded-HTML editor

void wndMessage::wrapCodedSelection(const StyleCommands::Wrapper &wrapper, bool focusFirst)
{
    TextAreaUndo *editor = txtMessageCodedHTML();
    // Only Bigger and Smaller pass true: the editor takes focus before its selection is read. The
    // other styles read the selection as it stands and focus only afterwards.
    if (focusFirst)
        focusEditor(editor);
    // The wrapped form replaces the selected text, so the selection's own text ends up inside the
    // markup rather than beside it.
    editor->setSelText(StyleCommands::wrapped(wrapper, editor->SelText()));
    focusEditor(editor);
    // The document now differs from its file; SaveMessageToDisk clears this flag.
    ContentsChanged = true;
}

void wndMessage::EditHTML_SetBold()
{
    wrapCodedSelection(StyleCommands::wrapperOf(CodedStyle::Bold), false);
}

void wndMessage::EditHTML_SetItalic()
{
    wrapCodedSelection(StyleCommands::wrapperOf(CodedStyle::Italic), false);
}

void wndMessage::EditHTML_SetUnderline()
{
    wrapCodedSelection(StyleCommands::wrapperOf(CodedStyle::Underline), false);
}

void wndMessage::EditHTML_SetAlignLeft()
{
    wrapCodedSelection(StyleCommands::wrapperOf(CodedStyle::AlignLeft), false);
}

void wndMessage::EditHTML_SetAlignCenter()
{
    wrapCodedSelection(StyleCommands::wrapperOf(CodedStyle::AlignCenter), false);
}

void wndMessage::EditHTML_SetAlignRight()
{
    wrapCodedSelection(StyleCommands::wrapperOf(CodedStyle::AlignRight), false);
}

void wndMessage::EditHTML_SetBigger()
{
    wrapCodedSelection(StyleCommands::wrapperOf(CodedStyle::Bigger), true);
}

void wndMessage::EditHTML_SetSmaller()
{
    wrapCodedSelection(StyleCommands::wrapperOf(CodedStyle::Smaller), true);
}

void wndMessage::EditHTML_SetTextColor()
{
    TextAreaUndo *editor = txtMessageCodedHTML();
    editor->SaveSelectionTVX();
    const std::optional<QColor> color =
        ColorChooser::SelectColor(QStringLiteral("Select a Text Color"), QColor(0, 0, 0), this);
    if (!color)
        return;
    focusEditor(editor);
    // Focus returns before the selection is restored, so the wrap that follows reads the selection
    // the user had before the question.
    editor->RestoreSelectionTVX();
    wrapCodedSelection(StyleCommands::colorWrapper(*color), false);
}

void wndMessage::EditHTML_SetTextSize()
{
    TextAreaUndo *editor = txtMessageCodedHTML();
    editor->SaveSelectionTVX();
    // The dialog always offers 14, whatever size the selection sits in.
    const std::optional<qint32> size = askTextSize(this, QStringLiteral("14"));
    if (!size)
        return;
    focusEditor(editor);
    editor->RestoreSelectionTVX();
    // The confirmed number goes straight to the wrapper; a user who confirms 18 gets markup for 18
    // around the selection.
    wrapCodedSelection(StyleCommands::sizeWrapper(*size), false);
}

void wndMessage::EditHTML_SetBackgroundColor()
{
    TextAreaUndo *editor = txtMessageCodedHTML();
    // Only the first body tag is inspected. If it already carries a background colour, the user is
    // told, and no colour is asked for and nothing changes.
    if (StyleCommands::hasBackgroundColor(StyleCommands::firstBodyTag(editor->Text()))) {
        CoreBasicUI::MsgBoxTVX(QStringLiteral("This HTML code already has a background color.\n\n"
                                              "Please edit the HTML manually to change the color."),
                               false, true, false, nullptr);
        return;
    }
    editor->SaveSelectionTVX();
    const std::optional<QColor> color =
        ColorChooser::SelectColor(QStringLiteral("Choose a Background Color"), QColor(0, 0, 0), this);
    if (!color)
        return;
    focusEditor(editor);
    editor->RestoreSelectionTVX();
    // Only the body tag is rewritten, through a cursor of the editor's own
    // document: the rest of the text, the selection and the undo history
    // stay, and Undo takes the new tag back.
    const StyleCommands::TextEdit edit =
        StyleCommands::backgroundColorEdit(StyleCommands::firstBodyTag(editor->Text()), *color);
    // edit.start and edit.length are offsets into editor->Text(). With start 40 and length 6, the
    // anchor sits at 40 and the position at 46, selecting the old tag's six characters for
    // insertText to replace.
    QTextCursor cursor(editor->document());
    // The edit block groups the selection and the replacement so they land as a single edit.
    cursor.beginEditBlock();
    cursor.setPosition(edit.start);
    cursor.setPosition(edit.start + edit.length, QTextCursor::KeepAnchor);
    cursor.insertText(edit.replacement);
    cursor.endEditBlock();
    ContentsChanged = true;
}

// ---- the styled editor

namespace {

// A style of the selection that the buttons show: the change, the focus
// back in the editor, the buttons brought up to date.
void styleSelection(wndMessage *window, const std::function<void(TextAreaUndo *editor)> &change)
{
    // Every change goes to the styled editor; the coded editor is never touched through here.
    TextAreaUndo *editor = window->txtMessageVisualHTML();
    change(editor);
    if (!editor->HasFocus)
        editor->setFocus(Qt::OtherFocusReason);
    // The buttons are refreshed after the change and the focus, so they read the selection's new
    // style.
    window->UpdateVisualStlyeButtons();
    window->ContentsChanged = true;
}

} // namespace

void wndMessage::EditVisual_SetBold()
{
    styleSelection(this, [](TextAreaUndo *editor) { editor->ToggleSelectionBold(); });
}

void wndMessage::EditVisual_SetItalic()
{
    styleSelection(this, [](TextAreaUndo *editor) { editor->ToggleSelectionItalic(); });
}

void wndMessage::EditVisual_SetUnderline()
{
    styleSelection(this, [](TextAreaUndo *editor) { editor->ToggleSelectionUnderline(); });
}

// With only a caret the editor leaves every paragraph as it is.
void wndMessage::EditVisual_SetAlignLeft()
{
    styleSelection(this, [](TextAreaUndo *editor) { editor->setSelAlignment(1); });
}

void wndMessage::EditVisual_SetAlignCenter()
{
    styleSelection(this, [](TextAreaUndo *editor) { editor->setSelAlignment(2); });
}

void wndMessage::EditVisual_SetAlignRight()
{
    styleSelection(this, [](TextAreaUndo *editor) { editor->setSelAlignment(3); });
}

void wndMessage::EditVisual_SetBigger()
{
    // Bigger and Smaller bypass styleSelection: they focus first, then read the selection's size
    // and set the next size from biggerSize or smallerSize, without refreshing the style buttons.
    TextAreaUndo *editor = txtMessageVisualHTML();
    focusEditor(editor);
    editor->setSelTextSize(StyleCommands::biggerSize(editor->SelTextSize()));
    ContentsChanged = true;
}

void wndMessage::EditVisual_SetSmaller()
{
    TextAreaUndo *editor = txtMessageVisualHTML();
    focusEditor(editor);
    editor->setSelTextSize(StyleCommands::smallerSize(editor->SelTextSize()));
    ContentsChanged = true;
}

void wndMessage::EditVisual_SetTextSize()
{
    TextAreaUndo *editor = txtMessageVisualHTML();
    editor->SaveSelectionTVX();
    // The field takes whole numbers only: a fraction shows rounded.
    const std::optional<qint32> size = askTextSize(this, QString::number(qRound(editor->SelTextSize())));
    if (!size)
        return;
    focusEditor(editor);
    editor->RestoreSelectionTVX();
    // The dialog's number passes through InsertMarkup::visualTextSize before the editor takes it,
    // so the styled editor is not set to the raw typed value.
    editor->setSelTextSize(InsertMarkup::visualTextSize(*size));
    ContentsChanged = true;
}

void wndMessage::EditVisual_SetTextColor()
{
    TextAreaUndo *editor = txtMessageVisualHTML();
    editor->SaveSelectionTVX();
    const std::optional<QColor> color =
        ColorChooser::SelectColor(QStringLiteral("Select a Text Color"), editor->SelTextColor(), this);
    if (!color)
        return;
    focusEditor(editor);
    editor->RestoreSelectionTVX();
    editor->setSelTextColor(*color);
    ContentsChanged = true;
}

void wndMessage::EditVisual_SetBackgroundColor()
{
    TextAreaUndo *editor = txtMessageVisualHTML();
    editor->SaveSelectionTVX();
    const std::optional<QColor> color =
        ColorChooser::SelectColor(QStringLiteral("Select a Background Color"), editor->BackColor(), this);
    if (!color)
        return;
    focusEditor(editor);
    editor->RestoreSelectionTVX();
    editor->setBackColor(*color);
    ContentsChanged = true;
}

// ---- the style buttons; the click's point is of no matter

void wndMessage::btnStyleBold_Action(UtilityButtonBar *, qint32, qint32)
{
    // The styleSelection commands have already refreshed the buttons; this call repeats that
    // refresh after the command returns.
    EditVisual_SetBold();
    UpdateVisualStlyeButtons();
}

void wndMessage::btnStyleItalic_Action(UtilityButtonBar *, qint32, qint32)
{
    EditVisual_SetItalic();
    UpdateVisualStlyeButtons();
}

void wndMessage::btnStyleUnderline_Action(UtilityButtonBar *, qint32, qint32)
{
    EditVisual_SetUnderline();
    UpdateVisualStlyeButtons();
}

void wndMessage::btnStyleAlignLeft_Action(UtilityButtonBar *, qint32, qint32)
{
    EditVisual_SetAlignLeft();
    UpdateVisualStlyeButtons();
}

void wndMessage::btnStyleAlignCenter_Action(UtilityButtonBar *, qint32, qint32)
{
    EditVisual_SetAlignCenter();
    UpdateVisualStlyeButtons();
}

void wndMessage::btnStyleAlignRight_Action(UtilityButtonBar *, qint32, qint32)
{
    EditVisual_SetAlignRight();
    UpdateVisualStlyeButtons();
}

void wndMessage::btnStyleTextSize_Action(UtilityButtonBar *, qint32, qint32)
{
    // The size, colour and background buttons refresh no style buttons; their commands leave that
    // to the editor's own change handling, if any.
    EditVisual_SetTextSize();
}

void wndMessage::btnStyleTextColor_Action(UtilityButtonBar *, qint32, qint32)
{
    EditVisual_SetTextColor();
}

void wndMessage::btnStyleSetBackgroundColor_Action(UtilityButtonBar *, qint32, qint32)
{
    EditVisual_SetBackgroundColor();
}

void wndMessage::btnStyleBoldHTML_Action(UtilityButtonBar *, qint32, qint32)
{
    // The HTML buttons lead to the coded editor's commands, which update no style buttons, since
    // those buttons show the styled editor's selection.
    EditHTML_SetBold();
}

void wndMessage::btnStyleItalicHTML_Action(UtilityButtonBar *, qint32, qint32)
{
    EditHTML_SetItalic();
}

void wndMessage::btnStyleUnderlineHTML_Action(UtilityButtonBar *, qint32, qint32)
{
    EditHTML_SetUnderline();
}

void wndMessage::btnStyleTextSizeHTML_Action(UtilityButtonBar *, qint32, qint32)
{
    // The size dialog here always starts at 14, as EditHTML_SetTextSize passes no size read from
    // the coded text.
    EditHTML_SetTextSize();
}

void wndMessage::btnStyleTextColorHTML_Action(UtilityButtonBar *, qint32, qint32)
{
    EditHTML_SetTextColor();
}

void wndMessage::btnStyleAlignLeftHTML_Action(UtilityButtonBar *, qint32, qint32)
{
    EditHTML_SetAlignLeft();
}

void wndMessage::btnStyleAlignCenterHTML_Action(UtilityButtonBar *, qint32, qint32)
{
    EditHTML_SetAlignCenter();
}

void wndMessage::btnStyleAlignRightHTML_Action(UtilityButtonBar *, qint32, qint32)
{
    EditHTML_SetAlignRight();
}

void wndMessage::btnStyleSetBackgroundColorHTML_Action(UtilityButtonBar *, qint32, qint32)
{
    // Leads to the body-tag check first, so a second press on a body that already has a colour
    // only shows the message.
    EditHTML_SetBackgroundColor();
}

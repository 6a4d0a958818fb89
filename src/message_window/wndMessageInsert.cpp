// SPDX-License-Identifier: GPL-3.0-or-later
// The insert buttons of the three body editors: recipient, sender, variable
// and date placeholders in every editor, links and images in the two HTML
// editors. Each remembers the editor's selection at the press and, once the
// user has chosen, puts the text there as one step to undo; a dismissed
// menu or a cancelled dialog changes nothing.
#include "message_window/wndMessage.h"

#include "message_dialogs/wndInsertImage.h"
#include "message_dialogs/wndInsertURL.h"
#include "message_dialogs/wndInsertVariable.h"
#include "message_window/compose/InsertTexts.h"
#include "ui/services/ExtensionMenu.h"

#include <QCursor>
#include <QMenu>

#include <memory>

using InsertTexts::MenuEntry;

// Puts text where a saved selection stood: the editor takes the focus, its saved selection is
// restored and replaced by the text, and the window is marked changed. The same editor must have
// had SaveSelectionTVX called before anything that could move its selection.
void wndMessage::insertIntoEditor(TextAreaUndo *editor, const QString &text)
{
    focusEditor(editor);
    editor->RestoreSelectionTVX();
    editor->setSelText(text);
    ContentsChanged = true;
}

// Saves the selection, then shows a menu at the pointer in which each entry carries its token as
// the tag. Only a chosen entry's tag reaches insert.
void wndMessage::chooseInsertion(TextAreaUndo *editor, const QList<MenuEntry> &entries,
                                 void (wndMessage::*insert)(const QString &token))
{
    editor->SaveSelectionTVX();
    QMenu menu;
    for (const MenuEntry &entry : entries)
        ExtensionMenu::AppendTVX(&menu, entry.text, entry.token, true, nullptr, false, QString(), true, -1);
    // The cast gives null both when the menu is dismissed and when the item is not an
    // fw::MenuItem. Either way nothing is inserted and the saved selection goes unused.
    auto *chosen = qobject_cast<fw::MenuItem *>(popUp(menu, QCursor::pos()));
    if (chosen)
        (this->*insert)(chosen->Tag.toString());
}

// Chooses between the current recipient and sender list by UID. recipient is true for the To
// buttons and false for the From buttons in each editor.
void wndMessage::chooseAddressData(TextAreaUndo *editor, bool recipient,
                                   void (wndMessage::*insert)(const QString &token))
{
    // The fields of the list chosen now: nothing of an earlier press is kept.
    const qint32 position = ReturnAddressListPosFromUID(recipient ? CurrentRecipientListID : CurrentSenderListID);
    // A position of -1 means the UID matched no list; that gives an empty list of extra names
    // instead of reading AddressLists.at(-1).
    const QStringList extra = position < 0 ? QStringList() : AddressLists.at(position)->ExtraFieldNames;
    chooseInsertion(editor,
                    InsertTexts::addressMenu(recipient ? InsertTexts::AddressSide::Recipient
                                                       : InsertTexts::AddressSide::Sender,
                                             extra),
                    insert);
}

void wndMessage::insertVariable(TextAreaUndo *editor)
{
    // The selection is saved before the dialog opens, so the placeholder lands where it stood at
    // the press.
    editor->SaveSelectionTVX();
    // The dialog is owned by a unique_ptr and freed on both the early and the normal return.
    auto dialog = std::make_unique<wndInsertVariable>();
    dialog->wParent = this;
    // ConfigureControls runs before the dialog opens; the URL dialog gets no such call.
    dialog->ConfigureControls();
    dialog->ShowModalWithin(this);
    // A cancelled dialog leaves WasSet false and the editor untouched.
    if (!dialog->WasSet)
        return;
    // The placeholder is built from the chosen list's name and whether random insertion mode was
    // picked.
    insertIntoEditor(editor,
                     InsertTexts::variablePlaceholder(dialog->SelectedVariableListName, dialog->InsertionModeRandom));
}

void wndMessage::insertLink(TextAreaUndo *editor, bool coded)
{
    // Saved before the dialog exists: whatever it does to the focus, the
    // link goes where the selection stood at the press.
    editor->SaveSelectionTVX();
    auto dialog = std::make_unique<wndInsertURL>();
    dialog->wParent = this;
    dialog->ShowModalWithin(this);
    if (!dialog->WasSet)
        return;
    // coded chooses the link form: true from the coded editor, false from the styled one.
    insertIntoEditor(editor, coded ? InsertTexts::codedLink(dialog->FinalURL, dialog->FinalLinkText)
                                   : InsertTexts::visualLink(dialog->FinalURL, dialog->FinalLinkText));
}

void wndMessage::insertImage(TextAreaUndo *editor, bool coded)
{
    editor->SaveSelectionTVX();
    auto dialog = std::make_unique<wndInsertImage>();
    dialog->wParent = this;
    dialog->ConfigureControls();
    dialog->ShowModalWithin(this);
    if (!dialog->WasSet)
        return;
    // UseRemoteURL is read once and passed to whichever image builder coded selects.
    const bool remote = dialog->UseRemoteURL;
    insertIntoEditor(editor, coded ? InsertTexts::codedImage(dialog->AttachmentName, dialog->ImageAltTag, remote)
                                   : InsertTexts::visualImage(dialog->AttachmentName, dialog->ImageAltTag, remote));
}

// ---- the insertions of the three editors

void wndMessage::EditVisual_InsertAddresData(const QString &token)
{
    // Address and date tokens go through the same placeholder builder. The six insert methods
    // differ only in the target editor.
    insertIntoEditor(txtMessageVisualHTML(), InsertTexts::placeholder(token));
}

void wndMessage::EditHTML_InsertAddresData(const QString &token)
{
    insertIntoEditor(txtMessageCodedHTML(), InsertTexts::placeholder(token));
}

void wndMessage::EditPlain_InsertAddresData(const QString &token)
{
    insertIntoEditor(txtMessagePlainText(), InsertTexts::placeholder(token));
}

void wndMessage::EditVisual_InsertDateData(const QString &token)
{
    insertIntoEditor(txtMessageVisualHTML(), InsertTexts::placeholder(token));
}

void wndMessage::EditHTML_InsertDateData(const QString &token)
{
    insertIntoEditor(txtMessageCodedHTML(), InsertTexts::placeholder(token));
}

void wndMessage::EditPlain_InsertDateData(const QString &token)
{
    insertIntoEditor(txtMessagePlainText(), InsertTexts::placeholder(token));
}

// Each editor's variable insertion runs the same dialog flow on its own editor.
void wndMessage::EditVisual_InsertVariable()
{
    insertVariable(txtMessageVisualHTML());
}

void wndMessage::EditHTML_InsertVariable()
{
    insertVariable(txtMessageCodedHTML());
}

void wndMessage::EditPlain_InsertVariable()
{
    insertVariable(txtMessagePlainText());
}

void wndMessage::EditVisual_InsertLink()
{
    // The styled editor passes false and the coded editor passes true, which picks the link form
    // inserted.
    insertLink(txtMessageVisualHTML(), false);
}

void wndMessage::EditVisual_InsertImage()
{
    insertImage(txtMessageVisualHTML(), false);
}

void wndMessage::EditHTML_InsertLink()
{
    insertLink(txtMessageCodedHTML(), true);
}

void wndMessage::EditHTML_InsertImage()
{
    insertImage(txtMessageCodedHTML(), true);
}

// ---- the insert buttons; the click's point is of no matter

void wndMessage::btnStyleInsertAddressDataTo_Action(UtilityButtonBar *, qint32, qint32)
{
    // The To buttons pass true and the From buttons false. Each editor pairs its own text area
    // with its own insert method, so a token always lands in the editor that was pressed.
    chooseAddressData(txtMessageVisualHTML(), true, &wndMessage::EditVisual_InsertAddresData);
}

void wndMessage::btnStyleInsertAddressDataFrom_Action(UtilityButtonBar *, qint32, qint32)
{
    chooseAddressData(txtMessageVisualHTML(), false, &wndMessage::EditVisual_InsertAddresData);
}

// Variable, link and image buttons go straight to a dialog; only the address and date buttons show
// a menu first.
void wndMessage::btnStyleInsertVariableData_Action(UtilityButtonBar *, qint32, qint32)
{
    EditVisual_InsertVariable();
}

void wndMessage::btnStyleInsertDateObject_Action(UtilityButtonBar *, qint32, qint32)
{
    // The date menu takes no list, unlike the address menus, so it is the same whatever list is
    // current.
    chooseInsertion(txtMessageVisualHTML(), InsertTexts::dateMenu(), &wndMessage::EditVisual_InsertDateData);
}

void wndMessage::btnStyleInsertAddressDataToHTML_Action(UtilityButtonBar *, qint32, qint32)
{
    chooseAddressData(txtMessageCodedHTML(), true, &wndMessage::EditHTML_InsertAddresData);
}

void wndMessage::btnStyleInsertAddressDataFromHTML_Action(UtilityButtonBar *, qint32, qint32)
{
    chooseAddressData(txtMessageCodedHTML(), false, &wndMessage::EditHTML_InsertAddresData);
}

void wndMessage::btnStyleInsertVariableDataHTML_Action(UtilityButtonBar *, qint32, qint32)
{
    EditHTML_InsertVariable();
}

void wndMessage::btnStyleInsertDateObjectHTML_Action(UtilityButtonBar *, qint32, qint32)
{
    chooseInsertion(txtMessageCodedHTML(), InsertTexts::dateMenu(), &wndMessage::EditHTML_InsertDateData);
}

void wndMessage::btnStyleInsertAddressDataToPlain_Action(UtilityButtonBar *, qint32, qint32)
{
    chooseAddressData(txtMessagePlainText(), true, &wndMessage::EditPlain_InsertAddresData);
}

void wndMessage::btnStyleInsertAddressDataFromPlain_Action(UtilityButtonBar *, qint32, qint32)
{
    chooseAddressData(txtMessagePlainText(), false, &wndMessage::EditPlain_InsertAddresData);
}

void wndMessage::btnStyleInsertVariableDataPlain_Action(UtilityButtonBar *, qint32, qint32)
{
    EditPlain_InsertVariable();
}

void wndMessage::btnStyleInsertDateObjectPlain_Action(UtilityButtonBar *, qint32, qint32)
{
    chooseInsertion(txtMessagePlainText(), InsertTexts::dateMenu(), &wndMessage::EditPlain_InsertDateData);
}

// Only the styled and coded editors have link and image buttons.
void wndMessage::btnStyleInsertLink_Action(UtilityButtonBar *, qint32, qint32)
{
    EditVisual_InsertLink();
}

void wndMessage::btnStyleInsertImage_Action(UtilityButtonBar *, qint32, qint32)
{
    EditVisual_InsertImage();
}

void wndMessage::btnStyleInsertLinkHTML_Action(UtilityButtonBar *, qint32, qint32)
{
    EditHTML_InsertLink();
}

void wndMessage::btnStyleInsertImageHTML_Action(UtilityButtonBar *, qint32, qint32)
{
    EditHTML_InsertImage();
}

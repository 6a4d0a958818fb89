// SPDX-License-Identifier: GPL-3.0-or-later
// The body editors as a whole: the style buttons that mirror the styled
// editor's selection, the Format menu, which goes to whichever HTML editor
// has the focus, and the line-ending diagnostic.
#include "message_window/wndMessage.h"

#include "message_window/compose/LineEndings.h"
#include "model/SharedMailState.h"
#include "platform/system/PlainAlert.h"

// ---- the style buttons

void wndMessage::UpdateVisualStlyeButtons()
{
    TextAreaUndo *editor = txtMessageVisualHTML();
    const qint32 alignment = editor->SelAlignment();
    btnStyleBold()->setDrawPressed(editor->SelBold());
    btnStyleItalic()->setDrawPressed(editor->SelItalic());
    btnStyleUnderline()->setDrawPressed(editor->SelUnderline());
    btnStyleAlignLeft()->setDrawPressed(alignment == 1);
    btnStyleAlignRight()->setDrawPressed(alignment == 3);
    btnStyleAlignCenter()->setDrawPressed(alignment == 2);
    Engine::UpdateFontWindow();
}

void wndMessage::txtMessageVisualHTML_SelChange(TextAreaUndo *)
{
    UpdateVisualStlyeButtons();
}

void wndMessage::txtMessageVisualHTML_GotFocus(TextAreaUndo *)
{
    UpdateVisualStlyeButtons();
}

// The editor has collapsed its selection by now, so the buttons show a
// bare caret.
void wndMessage::txtMessageVisualHTML_LostFocus(TextAreaUndo *)
{
    UpdateVisualStlyeButtons();
}

// ---- the Format menu: the coded editor first, then the styled one; a
// command that reaches neither still counts as handled

namespace {

void route(wndMessage *window, void (wndMessage::*coded)(), void (wndMessage::*visual)())
{
    if (window->txtMessageCodedHTML()->HasFocus)
        (window->*coded)();
    else if (window->txtMessageVisualHTML()->HasFocus)
        (window->*visual)();
}

} // namespace

bool wndMessage::_FormatBold_Action()
{
    route(this, &wndMessage::EditHTML_SetBold, &wndMessage::EditVisual_SetBold);
    return true;
}

bool wndMessage::_FormatItalic_Action()
{
    route(this, &wndMessage::EditHTML_SetItalic, &wndMessage::EditVisual_SetItalic);
    return true;
}

bool wndMessage::_FormatUnderline_Action()
{
    route(this, &wndMessage::EditHTML_SetUnderline, &wndMessage::EditVisual_SetUnderline);
    return true;
}

bool wndMessage::_FormatBigger_Action()
{
    route(this, &wndMessage::EditHTML_SetBigger, &wndMessage::EditVisual_SetBigger);
    return true;
}

bool wndMessage::_FormatSmaller_Action()
{
    route(this, &wndMessage::EditHTML_SetSmaller, &wndMessage::EditVisual_SetSmaller);
    return true;
}

bool wndMessage::_FormatAlignLeft_Action()
{
    route(this, &wndMessage::EditHTML_SetAlignLeft, &wndMessage::EditVisual_SetAlignLeft);
    return true;
}

bool wndMessage::_FormatAlignCenter_Action()
{
    route(this, &wndMessage::EditHTML_SetAlignCenter, &wndMessage::EditVisual_SetAlignCenter);
    return true;
}

bool wndMessage::_FormatAlignRight_Action()
{
    route(this, &wndMessage::EditHTML_SetAlignRight, &wndMessage::EditVisual_SetAlignRight);
    return true;
}

bool wndMessage::_FormatTextColor_Action()
{
    route(this, &wndMessage::EditHTML_SetTextColor, &wndMessage::EditVisual_SetTextColor);
    return true;
}

bool wndMessage::_FormatTextSize_Action()
{
    route(this, &wndMessage::EditHTML_SetTextSize, &wndMessage::EditVisual_SetTextSize);
    return true;
}

bool wndMessage::_FormatBackgroundColor_Action()
{
    route(this, &wndMessage::EditHTML_SetBackgroundColor, &wndMessage::EditVisual_SetBackgroundColor);
    return true;
}

bool wndMessage::_FormatShowFonts_Action()
{
    Engine::ShowFontWindow();
    return true;
}

// ---- the line-ending diagnostic of the Debug menu: one plain box per
// editor, styled, plain, coded, each waited for in turn

bool wndMessage::_DebugLineBreakAnalysis_Action()
{
    const struct
    {
        TextAreaUndo *editor;
        const char *header;
    } editors[] = {
        {txtMessageVisualHTML(), "VisualHTML Line Ending Count:"},
        {txtMessagePlainText(), "Plain Text Line Ending Count:"},
        {txtMessageCodedHTML(), "Coded HTML Line Ending Count:"},
    };
    for (const auto &[editor, header] : editors)
        PlainAlert::show(LineEndings::report(QString::fromLatin1(header), LineEndings::count(editor->Text())));
    return true;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The handlers of composing, attachments, headers and the list pages, bound
// by the layout and waiting for their work: each does nothing, and one that
// answers answers as an unhandled event does.
#include "message_window/wndMessage.h"

void wndMessage::btnStyleBold_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleItalic_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleUnderline_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleInsertLink_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleInsertImage_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleSetBackgroundColor_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleAlignLeft_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleAlignCenter_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleAlignRight_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleInsertDateObject_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleInsertVariableData_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleInsertAddressDataTo_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::txtMessageVisualHTML_SelChange(TextAreaUndo *) {}

void wndMessage::txtMessageVisualHTML_LostFocus(TextAreaUndo *) {}

void wndMessage::txtMessageVisualHTML_GotFocus(TextAreaUndo *) {}

void wndMessage::btnStyleTextSize_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleTextColor_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleBoldHTML_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleItalicHTML_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleUnderlineHTML_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleTextSizeHTML_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleTextColorHTML_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleAlignLeftHTML_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleAlignCenterHTML_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleAlignRightHTML_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleInsertAddressDataFromHTML_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleInsertVariableDataHTML_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleInsertDateObjectHTML_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleInsertImageHTML_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleInsertLinkHTML_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleSetBackgroundColorHTML_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleInsertAddressDataToPlain_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleInsertVariableDataPlain_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleInsertDateObjectPlain_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleInsertAddressDataFrom_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleInsertAddressDataToHTML_Action(UtilityButtonBar *, qint32, qint32) {}

void wndMessage::btnStyleInsertAddressDataFromPlain_Action(UtilityButtonBar *, qint32, qint32) {}

// ---- the style mirror and the record tables

void wndMessage::UpdateVisualStlyeButtons() {}

// ---- the Format menu: each answers that it handled the command

bool wndMessage::_FormatBold_Action()
{
    return true;
}

bool wndMessage::_FormatItalic_Action()
{
    return true;
}

bool wndMessage::_FormatUnderline_Action()
{
    return true;
}

bool wndMessage::_FormatBigger_Action()
{
    return true;
}

bool wndMessage::_FormatSmaller_Action()
{
    return true;
}

bool wndMessage::_FormatAlignLeft_Action()
{
    return true;
}

bool wndMessage::_FormatAlignCenter_Action()
{
    return true;
}

bool wndMessage::_FormatAlignRight_Action()
{
    return true;
}

bool wndMessage::_FormatTextColor_Action()
{
    return true;
}

bool wndMessage::_FormatTextSize_Action()
{
    return true;
}

bool wndMessage::_FormatBackgroundColor_Action()
{
    return true;
}

bool wndMessage::_FormatShowFonts_Action()
{
    return true;
}

bool wndMessage::_DebugLineBreakAnalysis_Action()
{
    return true;
}

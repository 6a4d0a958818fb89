// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

class ccMsgBox;
class WindowTVX;

// The message box through which the program tells the user something that
// needs no answer.
namespace CoreBasicUI {

// Shows text as a message box: the text before the first blank line is the
// bold header, everything after it the explanation. With quote, every
// apostrophe shows as a quotation mark. Modal: the call returns when the box
// has been closed. Sheet with a parent: the box is a sheet of the parent;
// without a parent it is a free box of the same modality.
void MsgBoxTVX(const QString &text, bool quote, bool modal, bool sheet, WindowTVX *parent);

// Fills the pane with the text and sizes the pane's window to it.
void MsgBoxTVX_Setup(ccMsgBox *pane, const QString &text, bool quote);

// The header and explanation of a message text: line ends made "\n", then
// split at the first blank line; nothing is trimmed.
struct MessageParts
{
    QString header;
    QString explanation;
};
MessageParts SplitMessageText(const QString &text, bool quote);

// Called with every box once it is on screen (before a modal box blocks);
// a box the observer closes does not block. Tests read and answer boxes
// through it. Returns the previous observer.
using MsgBoxObserver = std::function<void(WindowTVX *box, ccMsgBox *pane)>;
MsgBoxObserver setMsgBoxObserver(MsgBoxObserver observer);

} // namespace CoreBasicUI

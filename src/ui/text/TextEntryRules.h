// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPalette>
#include <QString>
#include <Qt>

class QKeyEvent;
class QWidget;

namespace fw {
class MenuTarget;
}

// Rules the text field and the text area share.
namespace TextEntryRules {

// The text controls' build-time switch, on as delivered: a multi-line text
// area edits and undoes through its document and shows the toolkit's own
// context menu (with the Speech submenu added). The text field always shows
// the controls' own Edit and Speech menu, since the toolkit's line-edit menu
// would undo through a second history.
inline constexpr bool kNativeTextEditing = true;

// Number and currency modes. Currency takes precedence over number mode.
struct NumberMode
{
    bool currency = false;
    bool number = false;
    bool allowNegative = false;
    bool allowDecimal = false;
    bool allowEmpty = false;
    bool allowFirstPlus = false;
};

// True when the mode refuses the key (its key text, fw::Keyboard::keyText)
// typed into text with the insertion point at selStart. Digits pass; one "."
// passes while the text holds none (in number mode only with allowDecimal);
// "-" and "+" pass at position 0 when allowed; empty keys, the control keys
// (codes up to 31) and forward Delete (127) pass like Backspace. Everything
// else is refused; outside both modes nothing is.
bool refusesKey(const NumberMode &mode, const QString &key, const QString &text, int selStart);

// The text a control in the mode shows once the focus leaves it: currency
// with two decimals ("12.50", "0.00" for a text without digits); a number
// without its sign unless negative values are allowed, without its fraction
// unless decimals are (rounded down), with at most two decimals otherwise,
// and empty only when empty texts are allowed and it was empty. Outside both
// modes the text itself.
QString normalised(const NumberMode &mode, const QString &text);

// The line ends (each a CR LF, a CR or an LF) a single-line control cuts
// from the end of its text, one after the other: how many there are, and
// the length of the text without them.
struct TrailingLineEnds
{
    int count = 0;
    qsizetype kept = 0;
};
TrailingLineEnds trailingLineEnds(const QString &text);

// Whether a focus event is a real move of the focus. A context menu that
// opens, or the window going to the background, takes the focus from the
// toolkit's point of view but not from the user's: opening a context menu
// must not collapse the selection the menu acts on.
bool isRealFocusMove(Qt::FocusReason reason);

// A colour of an enabled control: the disabled colour stays the style's, so
// a disabled control dims whatever colours it was given.
void setEnabledColor(QWidget &control, QPalette::ColorRole role, const QColor &color);

// The standard editing keys (Ctrl+Z, Ctrl+X, Ctrl+C, Ctrl+V, Ctrl+A) are the
// Edit menu's commands: the control's own handler, else the text widget's
// own editing. True when the key was one of them; it is then accepted.
bool runEditKey(QKeyEvent *event, fw::MenuTarget &control, QWidget *textWidget);

// A press of the mouse: its ticks go into lastPressTicks, and the ticks of
// the press before come back.
double startPress(double &lastPressTicks);
// Whether the press ends a double click: within 60 ticks (one second) of
// the press before. The pair is then used up (lastPressTicks -1), so a
// third quick press starts a new pair.
bool endsDoubleClick(double previousPressTicks, double &lastPressTicks);

// The Edit menu's Select All (offered unless the text is empty or all
// selected) and the Speech items: Start Speaking enabled for a text that
// may be spoken, both disabled without a speech engine.
void enableSelectAllAndSpeech(qint32 selectionLength, const QString &text, bool mayBeSpoken);

} // namespace TextEntryRules

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/gui/MenuDispatcher.h"
#include "ui/windows/UndoHistoryControl.h"

#include <QLineEdit>
#include <QStringList>

#include <functional>

class QMenu;

// The single-line text entry of every window. Beside the line edit it keeps
// an undo history of its own (up to 21 texts, stepped back one at a time;
// there is no redo), answers the Edit menu's Undo and Select All and the
// Speech items while it has the focus, can capture Return and Enter as its
// Action, makes DoubleClick from two presses within a second, and has a URL
// mode (a Ctrl+press opens the text as a link) and number and currency
// modes (keys filtered while typing, the text normalised when the focus
// leaves). Its context menu is the text controls' own Edit and Speech menu.
//
// Every change of the text, typed or assigned, runs the text-change
// handling before the change returns: it records the text, cuts a trailing
// line end (raising Action for each one cut) and raises TextChange.
//
// The events reach subclasses through the virtual functions under "Events"
// and holders through the members of `on`; an event nobody handles does
// nothing and, where it answers, answers false. KeyDown and MouseDown are
// offered to the holder first, and true ends the field's own handling.
class TextFieldUndo : public QLineEdit, public fw::MenuTarget, public UndoHistoryControl
{
    Q_OBJECT

public:
    explicit TextFieldUndo(QWidget *parent = nullptr);

    // ---- modes and state the layouts set and the program reads
    bool CaptureEnterKey = false;
    bool URLField = false;
    bool CurrencyField = false;
    bool NumberFieldAllowNegative = false;
    bool NumberFieldAllowDecimal = false;
    bool NumberField = false;
    bool NumberFieldAllowEmpty = false;
    bool NumberFieldAllowFirstPlus = false;
    // True between the field's GotFocus and LostFocus.
    bool HasFocus = false;
    // Ticks (1/60 s) of the last press; -1 right after a double click.
    double LastMouseDownTicks = 0;
    // Tab and Shift+Tab reach KeyDown first; what it leaves moves the focus.
    bool AcceptTabs = false;
    // Kept for the layouts; the desktop draws its own focus frame.
    bool UseFocusRing = true;

    // The password echo; switching it keeps UseFocusRing and ReadOnly.
    bool Password() const;
    void setPassword(bool password);

    // Layout properties in the program's own terms.
    QString CueText() const { return placeholderText(); }
    void setCueText(const QString &text) { setPlaceholderText(text); }
    // A mask of n "#" lets the field hold at most n digits; "" lifts it.
    void setMaskText(const QString &mask);
    // The longest text the field takes; 0 (as made) for no limit.
    void setLimitText(int characters);
    // 0 default, 1 left, 2 centre, 3 right.
    qint32 AlignmentCode() const;
    void setAlignmentCode(qint32 code);
    QColor TextColor() const;
    void setTextColor(const QColor &color);
    void setBackColor(const QColor &color);
    void setBorder(bool border) { setFrame(border); }

    // The selection as the program counts it: a start and a length.
    qint32 SelStart() const;
    void setSelStart(qint32 start);
    qint32 SelLength() const;
    void setSelLength(qint32 length);
    QString SelText() const;
    // Replaces the selection; the insertion point follows the new text.
    void setSelText(const QString &text);

    // ---- the history
    // The current text becomes the only entry.
    void ResetHistory() override;
    const QStringList &UndoHistory() const { return undoString; }

    // Plain replacement of the first, or of every, occurrence (letter case
    // ignored), each through the text-change handling. Nothing on a
    // read-only field or for an empty search text.
    virtual void StyleReplace(const QString &find, const QString &replacement);
    virtual void StyleReplaceAll(const QString &find, const QString &replacement);
    // The number or currency normalisation; runs on every loss of focus.
    virtual void ValidateFieldTVX();

    // Raises Open the first time: the field calls it when it is first
    // shown, a window may call it earlier for a field it keeps hidden.
    void raiseOpen();

    // ---- the menu bar
    void enableMenuItems() override;
    bool handleMenuItem(const QString &name) override;

    struct Handlers
    {
        std::function<void()> TextChange;
        std::function<void()> EnableMenuItems;
        std::function<void()> Open;
        std::function<void()> GotFocus;
        std::function<void()> LostFocus;
        std::function<void()> Action;
        std::function<bool(const QString &key)> KeyDown;
        std::function<bool(qint32 x, qint32 y)> MouseDown;
        std::function<void(qint32 x, qint32 y)> DoubleClick;
    };
    Handlers on;

protected:
    // ---- events raised to the holder
    virtual void TextChange();
    virtual void EnableMenuItems();
    virtual void Open();
    virtual void GotFocus();
    virtual void LostFocus();
    virtual void Action();
    virtual bool KeyDown(const QString &key);
    virtual bool MouseDown(qint32 x, qint32 y);
    virtual void DoubleClick(qint32 x, qint32 y);

    // ---- the field's own handling of the toolkit's events
    virtual void Event_Open();
    virtual void Event_TextChange();
    virtual void Event_LostFocus();
    virtual void Event_GotFocus();
    virtual bool Event_KeyDown(const QString &key);
    virtual bool Event_MouseDown(qint32 x, qint32 y);
    virtual void Event_MouseUp(qint32 x, qint32 y);

    // ---- menu handlers; each answers true
    virtual bool _EditSelectAll_Action();
    virtual bool _EditUndo_Action();
    virtual bool _SpeechStartSpeaking_Action();
    virtual bool _SpeechStopSpeaking_Action();

    // Whether Undo, Cut, Paste and Delete of the context menu may change the
    // text; a field whose text stands for a value of its own says no.
    virtual bool commandsChangeText() const { return true; }

    // One step back in the history.
    void UndoAction();

    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void CreatePopup(QMenu *base);
    void HandleMenuAction(const QString &command);
    bool press(QMouseEvent *event);
    void speakText();
    void openLink();

    QStringList undoString;
    bool Undoing = false;
    QString sLastText;
    bool m_opened = false;
    bool m_pressConsumed = false;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/gui/MenuDispatcher.h"
#include "ui/windows/UndoHistoryControl.h"

#include <QList>
#include <QStringList>
#include <QTextCursor>
#include <QTextEdit>

#include <functional>

class QMenu;

// The control for text of more than one line, plain or styled. A multi-line
// area (every area the program makes) edits and undoes through its document:
// typing coalesces into one step as the document groups it, while an
// assignment of selected text, an appended text, a paste and each style
// change are one step of their own; assigning the whole text from code
// starts the document afresh, with nothing to undo. A single-line area keeps
// a history of its own (text, styled data and paragraph alignments), which
// holds only its baseline entry, so it never offers Undo.
//
// It answers the Edit menu's Undo, Cut, Paste, Delete and Select All and the
// Speech items while it has the focus (the toolkit copies), has number and
// currency modes like the text field, makes DoubleClick from two presses
// within a second, collapses its selection when the focus leaves (unless
// KeepSelectionOnLosingFocus), and offers the styled-text services the
// message window and the merge engine use.
//
// Events reach subclasses through the virtual functions under "Events" and
// holders through `on`; KeyDown and MouseDown are offered to the holder
// first, and true ends the area's own handling.
class TextAreaUndo : public QTextEdit, public fw::MenuTarget, public UndoHistoryControl
{
    Q_OBJECT

public:
    explicit TextAreaUndo(QWidget *parent = nullptr);

    // ---- the kind of area the layout sets up
    bool MultiLine() const { return m_multiLine; }
    void setMultiLine(bool multiLine);
    // Styled areas keep fonts, styles and paragraph alignments.
    bool Styled() const { return acceptRichText(); }
    void setStyled(bool styled) { setAcceptRichText(styled); }
    // True: nothing is ever undone in this area.
    bool DisableUndo() const { return m_disableUndo; }
    void setDisableUndo(bool disable);
    bool KeepSelectionOnLosingFocus() const { return mKeepSelectionOnLosingFocus; }
    void setKeepSelectionOnLosingFocus(bool keep) { mKeepSelectionOnLosingFocus = keep; }
    // A frame around the area.
    bool Border() const { return frameShape() != QFrame::NoFrame; }
    void setBorder(bool border);
    // With a horizontal scroll bar long lines run on instead of wrapping.
    // A single-line area shows neither bar.
    bool ScrollBarHorizontal() const { return m_scrollBarHorizontal; }
    void setScrollBarHorizontal(bool on);
    bool ScrollBarVertical() const { return m_scrollBarVertical; }
    void setScrollBarVertical(bool on);
    // The colour of text that has no colour of its own, and the background.
    QColor DefaultTextColor() const;
    void setDefaultTextColor(const QColor &color);
    QColor BackColor() const;
    void setBackColor(const QColor &color);
    // The Tab key types a tab instead of moving the focus.
    bool AcceptTabs() const { return !tabChangesFocus(); }
    void setAcceptTabs(bool accept) { setTabChangesFocus(!accept); }

    bool HasFocus = false;
    double LastMouseDownTicks = 0;
    bool NumberField = false;
    bool NumberFieldAllowNegative = false;
    bool NumberFieldAllowDecimal = false;
    bool NumberFieldAllowEmpty = false;
    bool CurrencyField = false;

    // ---- text and selection. setText assigns plain text: it stands in
    // front of QTextEdit::setText, which would guess at HTML.
    QString Text() const { return toPlainText(); }
    void setText(const QString &text);
    // The styled text in the form the area keeps internally.
    QString StyledHtml() const { return toHtml(); }
    void setStyledHtml(const QString &html);
    qint32 SelStart() const;
    void setSelStart(qint32 start);
    qint32 SelLength() const;
    void setSelLength(qint32 length);
    QString SelText() const;
    // Replaces the selection; the new text takes the style of the first
    // character it replaces, and the insertion point follows it.
    void setSelText(const QString &text);
    void AppendText(const QString &text);
    void Paste();
    // The vertical scroll position, in pixels.
    qint32 ScrollPosition() const;
    void setScrollPosition(qint32 position);

    // ---- history and normalisation
    void ResetHistory() override;
    void ValidateFieldTVX();

    // One alignment code per paragraph: 1 left, 2 centre, 3 right. Empty
    // for a plain area; setting stops at the shorter of list and text.
    QList<qint32> ParaghraphAlignments() const;
    void setParaghraphAlignments(const QList<qint32> &codes);

    // Brackets a batch of edits into one; the two calls pair up.
    void CocoaBeginEditingTVX();
    void CocoaEndEditingTVX();

    // ---- styles of the selection (TextAreaStyles.cpp). Without a
    // selection the styles read false and the alignment 1, and setting
    // them does nothing.
    bool SelBold() const;
    void setSelBold(bool bold);
    bool SelItalic() const;
    void setSelItalic(bool italic);
    bool SelUnderline() const;
    void setSelUnderline(bool underline);
    qint32 SelAlignment() const;
    void setSelAlignment(qint32 code);
    // The font family of the selection's first character (of the typing
    // style when nothing is selected); setting gives the selection that
    // family, or the typing style when nothing is selected.
    QString SelTextFont() const;
    void setSelTextFont(const QString &family);
    // The point size and the colour of the selection's first character (of
    // the typing style when nothing is selected), text without a size or
    // colour of its own reading the area's; setting gives them to the
    // selection as one step, or to the typing style.
    double SelTextSize() const;
    void setSelTextSize(double size);
    QColor SelTextColor() const;
    void setSelTextColor(const QColor &color);
    // Turn the style of the selection on or off (of the typing style when
    // nothing is selected).
    void ToggleSelectionBold();
    void ToggleSelectionItalic();
    void ToggleSelectionUnderline();
    void SaveSelectionTVX();
    void RestoreSelectionTVX();
    // Replacement of the first, or of every, occurrence (letter case
    // ignored) inside the styled text: each inserted text takes the style
    // of the first character it replaces. Nothing on a read-only area or
    // for an empty search text.
    virtual void StyleReplace(const QString &find, const QString &replacement);
    virtual void StyleReplaceAll(const QString &find, const QString &replacement);

    void raiseOpen();

    // ---- the menu bar
    void enableMenuItems() override;
    bool handleMenuItem(const QString &name) override;

    struct Handlers
    {
        std::function<void()> Action;
        std::function<void()> TextChange;
        std::function<void()> Open;
        std::function<bool(const QString &key)> KeyDown;
        std::function<void()> GotFocus;
        std::function<void()> LostFocus;
        std::function<void()> EnableMenuItems;
        std::function<void(qint32 x, qint32 y)> DoubleClick;
        std::function<bool(qint32 x, qint32 y)> MouseDown;
    };
    Handlers on;

protected:
    // ---- events raised to the holder
    virtual void Action();
    virtual void TextChange();
    virtual void Open();
    virtual bool KeyDown(const QString &key);
    virtual void GotFocus();
    virtual void LostFocus();
    virtual void EnableMenuItems();
    virtual void DoubleClick(qint32 x, qint32 y);
    virtual bool MouseDown(qint32 x, qint32 y);

    // ---- the area's own handling of the toolkit's events
    virtual void Event_Open();
    virtual bool Event_KeyDown(const QString &key);
    virtual void Event_LostFocus();
    virtual void Event_GotFocus();
    virtual void Event_TextChange();
    virtual bool Event_MouseDown(qint32 x, qint32 y);

    // ---- menu handlers; each answers true
    virtual bool _EditUndo_Action();
    virtual bool _EditPaste_Action();
    virtual bool _SpeechStopSpeaking_Action();
    virtual bool _EditSelectAll_Action();
    virtual bool _SpeechStartSpeaking_Action();
    virtual bool _EditCut_Action();
    virtual bool _EditClear_Action();

    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Whether the document's own editing and undo apply now.
    bool nativeRegime() const;
    void UndoAction();
    void FixScrollbars();
    void CreatePopup(QMenu *base);
    void HandleMenuAction(const QString &command);
    void cutOwn();
    void speakText();
    void applyUndoSetting();
    void applyScrollBars();
    void recordState();
    bool press(QMouseEvent *event);

    QString sLastText;
    QStringList UndoString;
    bool mKeepSelectionOnLosingFocus = false;
    QStringList UndoStringParagraphAlignments;
    bool Undoing = false;
    qint32 SavedSelLength = 0;
    QStringList UndoStringBinary;
    qint32 SavedSelStart = 0;
    bool m_disableUndo = false;
    bool m_multiLine = true;
    bool m_scrollBarHorizontal = false;
    bool m_scrollBarVertical = true;
    bool m_opened = false;
    QTextCursor m_batch;
    int m_batchDepth = 0;
};

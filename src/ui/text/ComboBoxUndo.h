// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/gui/MenuDispatcher.h"
#include "ui/windows/UndoHistoryControl.h"

#include <QComboBox>
#include <QStringList>
#include <QVariant>

#include <functional>

class QMenu;

// The program's combo box: an editable text with a list of rows, each row
// carrying a tag. It keeps a history of its own texts, recorded when the
// focus leaves and when its window resets it, which the context menu's Undo
// steps back through; its context menu is the text controls' Edit and
// Speech menu. Keyboard undo stays the line's own.
//
// Events reach subclasses through the virtual functions under "Events" and
// holders through `on`; the toolkit's own signals (a row chosen, say) reach
// holders directly.
class ComboBoxUndo : public QComboBox, public fw::MenuTarget, public UndoHistoryControl
{
    Q_OBJECT

public:
    explicit ComboBoxUndo(QWidget *parent = nullptr);

    QString Text() const { return currentText(); }
    void setText(const QString &text) { setEditText(text); }
    qint32 ListIndex() const { return currentIndex(); }
    void setListIndex(qint32 index) { setCurrentIndex(index); }
    qint32 ListCount() const { return count(); }
    QVariant RowTag(qint32 row) const { return itemData(row); }
    // The rows a layout gives, one a line, each without a tag; they follow
    // the rows there are, choose none and leave the text alone.
    QString InitialValue() const { return m_initialValue; }
    void setInitialValue(const QString &rows);
    // Typing completes from the rows (off unless a layout asks for it).
    bool AutoComplete() const;
    void setAutoComplete(bool complete);

    // The history restarts at the current text.
    void ResetHistory() override;
    // Records the text when it changed without the change being seen (and
    // raises TextChanged for it).
    void ForceCheckTextChanged() override;
    bool ChecksTextAfterReset() const override { return true; }
    const QStringList &UndoHistory() const { return undoString; }

    // A row with the text as it is and the tag; a box with no row chosen
    // keeps none chosen, and its text.
    virtual void AddRowWithTagTVX(const QString &text, const QVariant &tag);

    void raiseOpen();

    struct Handlers
    {
        std::function<void()> LostFocus;
        std::function<void()> GotFocus;
        std::function<bool(qint32 x, qint32 y)> MouseDown;
        std::function<void()> TextChanged;
        std::function<void()> Open;
        std::function<bool(const QString &key)> KeyDown;
    };
    Handlers on;

protected:
    // ---- events raised to the holder
    virtual void LostFocus();
    virtual void GotFocus();
    virtual bool MouseDown(qint32 x, qint32 y);
    virtual void TextChanged();
    virtual void Open();
    virtual bool KeyDown(const QString &key);

    // ---- the combo box's own handling of the toolkit's events
    virtual bool Event_MouseDown(qint32 x, qint32 y, bool contextual);
    virtual void Event_GotFocus();
    virtual void Event_LostFocus();
    virtual void Event_TextChanged();

    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void UndoAction();
    void PopulateBase(QMenu *base);
    void HandleItem(const QAction *item);
    void showContextMenu(const QPoint &globalPosition);
    qint32 selStart() const;
    qint32 selLength() const;

    QStringList undoString;
    bool Undoing = false;
    bool mHasFocus = false;
    QString LastChangedText;
    bool m_opened = false;
    bool m_menuShownByPress = false;
    QString m_initialValue;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/windows/WindowTVX.h"

#include <QRect>
#include <QSize>

class QLabel;
class QPushButton;

// The base of the small fixed-size dialogs: sheets over a message window and
// the account editor. The window has no title-bar buttons of its own and no
// menu bar; its content area is exactly the designed size. Return and Enter
// press the default button while it is enabled, Escape presses the cancel
// button, wherever the focus is, unless the focused control takes the key
// itself (a list starting or ending a cell edit, say).
//
// A dialog closes but is not deleted: whoever opened it reads its answer
// afterwards and deletes it (hold it in a unique_ptr or a QPointer). Closing
// the window it was shown within closes it first, unanswered.
class DialogWindowTVX : public WindowTVX
{
    Q_OBJECT

public:
    DialogWindowTVX(fw::FrameType frame, const QSize &contentSize, QWidget *parent = nullptr);

    QPushButton *defaultButton() const { return m_defaultButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    // The framework's ClearFocus: an open cell edit of a list ends with the
    // text typed so far, and the focused control loses the focus, running
    // its focus-loss handling.
    void ClearFocus();

protected:
    // A push button at its designed place, registered under its name.
    QPushButton *addPushButton(const QString &name, const QString &caption, const QRect &rect);
    // The caption labels of the dialogs: bold, in the small system font,
    // not selectable; registered as member index of the set name.
    QLabel *addSmallInfoLabel(const QString &name, qint32 index, const QString &caption, const QRect &rect);
    // Registers the control under its name and gives it its place.
    template<typename Control>
    Control *place(Control *control, const QString &name, const QRect &rect)
    {
        control->setGeometry(rect);
        _AddControl(name, control);
        return control;
    }

    void setDefaultButton(QPushButton *button);
    void setCancelButton(QPushButton *button) { m_cancelButton = button; }

    void keyPressEvent(QKeyEvent *event) override;

private:
    QPushButton *m_defaultButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

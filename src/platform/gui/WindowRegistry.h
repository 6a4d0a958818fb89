// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace fw {

// The frame kinds of the original window list, by their stored codes. Only
// Document and Metal windows are listed in the Window menu; Floating and
// GlobalFloating windows are hidden while a sheet or modal child is up.
enum class FrameType : qint32 {
    Document = 0,
    MovableModal = 1,
    ModalDialog = 2,
    Floating = 3,
    PlainBox = 4,
    ShadowedBox = 5,
    Rounded = 6,
    GlobalFloating = 7,
    Sheet = 8,
    Metal = 9,
};

// The application's windows from front to back. Qt keeps no stacking order
// of its own, so the list follows the events of every top-level widget: a
// window that is shown or activated moves to the front, a hidden window
// keeps its place (a hidden floating window must still be found to be shown
// again), and a window leaves the list when it is closed or destroyed.
// Every window gets a handle, a serial number that is never reused in the
// process, so a menu entry can name a window that may be gone.
class WindowRegistry : public QObject
{
    Q_OBJECT

public:
    // The registry of the running application; it watches the events of
    // every widget from its creation on.
    static WindowRegistry &instance();

    // 0 is the frontmost window.
    int windowCount() const;
    // nullptr for an index outside the list.
    QWidget *window(int index) const;
    QList<QWidget *> windows() const;

    // The window's handle; a window met for the first time is given the next
    // serial number (from 1).
    qint32 handle(QWidget *window);
    // nullptr when no listed window has the handle.
    QWidget *windowForHandle(qint32 handle) const;

    // The frame kind a window was given, or the one its window flags imply
    // (tool windows float, dialogs are movable modal, others are documents).
    static FrameType frameType(const QWidget *window);
    static void setFrameType(QWidget *window, FrameType type);

    // Explicit book-keeping for windows that know their own life cycle
    // (the window base calls these); other windows are followed through
    // their events.
    void add(QWidget *window);
    void bringToFront(QWidget *window);
    void remove(QWidget *window);

Q_SIGNALS:
    void orderChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowRegistry();
    static bool isTrackedWindow(const QWidget *widget);
    int indexOf(const QWidget *window) const;

    QList<QPointer<QWidget>> m_windows;
    QHash<const QWidget *, qint32> m_handles;
    qint32 m_nextHandle = 1;
};

} // namespace fw

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>
#include <QString>
#include <QWindow>

// Qt Gui's entry for the input a windowing system reports. It exports the
// entry but declares it only in a header it does not install; this is that
// declaration, for the function below.
class QWindowSystemInterface
{
public:
    struct AsynchronousDelivery;
    template<typename Delivery>
    static bool handleKeyEvent(QWindow *window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                               const QString &text, bool autoRepeat, ushort count);
};

// Input as the user gives it: queued, and delivered by the main thread's
// event loop at its next turn that takes user input. QTest's keys and
// clicks are delivered at once, which tells nothing of what a waiting
// event loop lets through.
namespace QueuedInput {

inline void keyPress(QWindow *window, Qt::Key key)
{
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, QEvent::KeyPress, key, Qt::NoModifier, QString(), false, 1);
}

// A window that counts the keys it is given.
class KeyWindow : public QWindow
{
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent *) override { ++keys; }
};

} // namespace QueuedInput

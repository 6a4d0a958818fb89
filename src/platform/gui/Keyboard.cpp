// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/Keyboard.h"

#include "platform/system/SwappableHook.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace fw::Keyboard {

namespace {
// The hook is a function-local static, so it is built on first use whatever order the program's
// static objects are started in.
SwappableHook<ModifierSource> &source()
{
    static SwappableHook<ModifierSource> hook;
    return hook;
}

Qt::KeyboardModifiers held()
{
    // A non-empty installed source answers in place of the platform. queryKeyboardModifiers asks
    // the window system for the keys held now rather than those recorded with the event being
    // handled.
    if (const ModifierSource installed = source().get())
        return installed();
    return QGuiApplication::queryKeyboardModifiers();
}
} // namespace

bool AsyncShiftKey()
{
    return held().testFlag(Qt::ShiftModifier);
}

bool AsyncCommandKey()
{
    return held().testFlag(Qt::ControlModifier);
}

bool AsyncOptionKey()
{
    return held().testFlag(Qt::AltModifier);
}

bool AsyncOSKey()
{
    return held().testFlag(Qt::MetaModifier);
}

ModifierSource setModifierSource(ModifierSource next)
{
    // The old source is handed back so a test can put it back when it is done.
    return source().exchange(std::move(next));
}

QString keyText(const QKeyEvent *event)
{
    // A null event gives an empty string. Keys not listed give the event's own text, which is
    // empty for keys that type no character.
    if (!event)
        return {};
    switch (event->key()) {
    case Qt::Key_Enter:
        return QString(QChar(3));
    case Qt::Key_Backspace:
        return QString(QChar(8));
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QString(QChar(9));
    case Qt::Key_Return:
        return QString(QChar(13));
    case Qt::Key_Escape:
        return QString(QChar(27));
    case Qt::Key_Left:
        return QString(QChar(28));
    case Qt::Key_Right:
        return QString(QChar(29));
    case Qt::Key_Up:
        return QString(QChar(30));
    case Qt::Key_Down:
        return QString(QChar(31));
    case Qt::Key_Delete:
        return QString(QChar(127));
    default:
        return event->text();
    }
}

} // namespace fw::Keyboard

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/Keyboard.h"

#include "core/SwappableHook.h"

#include <QGuiApplication>

namespace fw::Keyboard {

namespace {
SwappableHook<ModifierSource> &source()
{
    static SwappableHook<ModifierSource> hook;
    return hook;
}

Qt::KeyboardModifiers held()
{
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
    return source().exchange(std::move(next));
}

} // namespace fw::Keyboard

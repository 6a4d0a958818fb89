// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/Beep.h"

#include <QApplication>

namespace fw {

namespace {
// Empty until a test installs a hook; while one is set, beep() calls it and plays no desktop
// sound.
BeepHook s_hook;
} // namespace

void beep()
{
    if (s_hook) {
        s_hook();
        return;
    }
    // Only a widget application offers QApplication::beep, so under any other application object
    // nothing sounds.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}

BeepHook setBeepHook(BeepHook hook)
{
    return std::exchange(s_hook, std::move(hook));
}

} // namespace fw

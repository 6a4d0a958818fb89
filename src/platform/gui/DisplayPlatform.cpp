// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/DisplayPlatform.h"

#include <QGuiApplication>

namespace fw::DisplayPlatform {

namespace {
// Set only by tests; while it holds a value, canPositionWindows answers with it.
std::optional<bool> s_override;
}

bool canPositionWindows()
{
    if (s_override)
        return *s_override;
    // Any platform name beginning with "wayland" refuses positioning; xcb, offscreen and every
    // other name allow it.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void setCanPositionWindowsOverride(std::optional<bool> answer)
{
    s_override = answer;
}

void preferPositionablePlatform()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    // The list makes Qt try xcb first and load wayland only if xcb fails.
    if (!qEnvironmentVariableIsEmpty("DISPLAY") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
}

} // namespace fw::DisplayPlatform

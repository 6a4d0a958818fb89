// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/system/FWRandom.h"

#include <QString>
#include <QVariant>

#include <functional>

// Small global functions every part of the program calls. Apart from the
// shared random generator they keep no state; each runs on its caller's
// thread.
namespace GlobalMethods {

// The one reading of a Boolean from any value, through the value's text:
// false for nil, empty text, "false", "no" and "off" (any letter case) and
// for a text that is wholly a number equal to 0 ("0", "0.0", "-0"); true
// otherwise, also for values that have no text form.
bool CBool(const QVariant &value);

// Compares dotted versions on exactly their first three numbers (missing
// ones are 0, later ones ignored; a field counts as the number it begins
// with): 1 when left is newer, -1 when older, 0 when equal.
qint32 CompareVersions(const QString &left, const QString &right);

// True when the running system is the given version or later. The version
// checks of the program guard features of the old desktop system that this
// platform always has, so the running system answers as
// PlatformFeatureVersion(), newer than any version a caller asks about.
bool IsAtLeastOS(const QString &version);
// The same test against a given running version.
bool IsAtLeastOS(const QString &version, const QString &runningVersion);
QString PlatformFeatureVersion();

// The running system's version as major.minor.bug-fix, from the
// distribution's version or, when that has no numbers, the kernel's; with
// numbersOnly false, the system's name and one blank come first
// ("Debian GNU/Linux 12 (bookworm) 12.0.0").
QString GetSystemVersion(bool numbersOnly);
// The name GetSystemVersion(false) starts with ("Debian GNU/Linux 12
// (bookworm)").
QString GetSystemName();

// The debugging switch (Startup::CachedDebugMode). Creates the preference
// defaults dictionary when it does not exist yet.
bool DebuggingEnabledTVX();

// The application's name, "Quillmarsh" when none is set.
QString GetBundleName();

// Height of the main menu bar in points. The core has no widgets: the GUI
// installs a provider; without one the answer is 0, as with a desktop's
// global menu bar.
qint32 GetMenuBarHeight();
using MenuBarHeightProvider = std::function<qint32()>;
// Returns the previous provider; an empty provider restores the answer 0.
MenuBarHeightProvider setMenuBarHeightProvider(MenuBarHeightProvider provider);

// Ends the program with exit code 1. On the main thread with a running event
// loop, the loop is told to end (the call returns to it and exec() gives 1);
// without one the process ends here. From another thread the request is
// passed to the main thread.
void ForceQuit();

// This platform has no AppleScript: the source never compiles, result is
// "Failed to compile AppleScript." and the answer false.
bool ExecuteAppleScript(const QString &source, QString &result);

// A drawing hook that returns the size unchanged; the font is not used.
qint32 Win32FixFontSize(const QString &fontName, qint32 size);

// The shared generator; nullptr until start-up created it. Callers that may
// run before start-up test for nullptr.
FWRandom *MasterRandom();
// Start-up creates the generator once; later calls keep the first.
void createMasterRandom();

} // namespace GlobalMethods

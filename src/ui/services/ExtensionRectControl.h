// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QLabel;
class QWidget;

// Small extensions of controls and windows.
namespace ExtensionRectControl {

// True when the control's class or one of its base classes has the name
// (letter case ignored, as the program's text equality does). A nil control
// raises NilObjectException.
bool ControlClassMatchesTVX(const QWidget *control, const QString &className);

// The height the label needs to show its whole text, wrapped at its current
// width, in its font. A nil label raises NilObjectException.
qint32 GetBestHeightTVX(const QLabel *label);

// The window's class name, then the names of the enclosing controls and of
// the control itself, joined by "." ("wndMessage.grpServer.txtPort"). A nil
// control raises NilObjectException.
QString PathToControlTVX(const QWidget *control);

// The device-pixel ratio of the window's screen: 1 on ordinary screens, 2
// on high-density ones, fractional scales as they are; 1 for nil and on any
// error.
float BackingScaleFactorTVX(const QWidget *window);

} // namespace ExtensionRectControl

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QList>
#include "platform/gui/Timer.h"

#include <memory>

class LegacyUpdateEngine;
class QWidget;
class SparkleTVX;

// Shared interface services that windows, menus and custom controls call.
namespace CoreBasicUI {

// Brings the application to the front: every window on screen is raised,
// keeping their order, and the frontmost is activated (a Wayland compositor
// may decline the focus).
void ActivateApplication();
// The hook of a rating prompt; does nothing.
void AskToRate();
// Whether custom buttons take keyboard focus: when the platform gives
// keyboard focus to every control, not only to text fields and lists.
bool ButtonsAcceptFocus();
// True when the control and every widget above it are enabled. A nil
// control raises NilObjectException.
bool ParentsEnabledTVX(const QWidget *control);

// Selection colours of the list painters, black until start-up sets them.
QColor DarkHighlightColor();
QColor InactiveHighlightColor();
void setDarkHighlightColor(const QColor &color);
void setInactiveHighlightColor(const QColor &color);
// The start-up step: both colours from the application palette's selection
// colour for active and inactive windows.
void loadHighlightColors();

// The two update checkers, nil until the updater set-up creates them.
std::shared_ptr<LegacyUpdateEngine> &xUpdateChecker();
std::shared_ptr<SparkleTVX> &xSparkleChecker();

} // namespace CoreBasicUI

// Completes an animated pane switch of a window: the window stores the
// target size and page, runs the timer every 50 ms and shows the page once
// it has reached that size.
class TimerChangePaneCheck : public Timer
{
    Q_OBJECT

public:
    explicit TimerChangePaneCheck(QObject *parent = nullptr);

    qint32 FinalWidth = 0;
    qint32 FinalHeight = 0;
    qint32 DestinationPanel = 0;
};

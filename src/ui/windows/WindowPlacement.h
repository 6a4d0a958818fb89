// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/UniversalExtension.h"
#include "platform/gui/Timer.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class WindowTVX;

// One window's saved state as read from the preferences.
struct WindowPrefs
{
    QString Top;
    QString Left;
    QString Width;
    QString Height;
    bool ToolbarVisible = false;
    qint32 ToolbarViewMode = 0;
    qint32 LastPanel = 0;
    qint32 ToolbarViewSize = 0;
};

// The rules that keep a restored window reachable, free of any window so
// they can be checked against any screen arrangement. The screens are given
// by their full geometries, the main screen first; the rules use the
// rectangle that encloses them all, so screens left of or above the main
// screen count as well.
namespace WindowPlacement {

QRect screenBounds(const QList<QRect> &screens);

// Top at least the screens' top plus menu bar and frame, and at most their
// bottom less the frame; left such that 10 pixels of the window (its current
// width) stay on the left, and at most 10 pixels short of the right end.
void fixTopLeft(WindowDimensionsTVX &dims, const QRect &bounds, qint32 frameHeight, qint32 menuBarHeight,
                qint32 currentWidth);

// Width and height within the window's limits and the screens' extent, and
// never below the window's minimum. Answers the left the live window must
// take at once when, at the new width, it would lie wholly left of the
// screens.
std::optional<qint32> fixWidthHeight(WindowDimensionsTVX &dims, const QRect &bounds, qint32 frameHeight,
                                     qint32 menuBarHeight, const QSize &minimum, const QSize &maximum,
                                     qint32 currentLeft);

// The index of the screen holding the whole window, else of the one with
// the largest share of it (the first of equals), -1 when it is on none.
qint32 screenIndex(const QRect &window, const QList<QRect> &screens);

// Top-left of a window centred on the main screen: horizontally on its
// width, vertically a third of the way down its free height below the menu
// bar.
QPoint centredTopLeft(const QRect &mainScreen, const QRect &mainAvailable, const QSize &window,
                      qint32 frameHeight, qint32 menuBarHeight);

// The application's screens, the main one first.
QList<QRect> screenGeometries();

} // namespace WindowPlacement

// Moves its window to a requested frame and watches until the window
// reports it, giving up after 5 seconds; either way the window's
// PositioningComplete follows once.
class TimerWindowResizeWait : public Timer
{
    Q_OBJECT

public:
    explicit TimerWindowResizeWait(QObject *parent = nullptr);
    ~TimerWindowResizeWait() override;

    QPointer<WindowTVX> wParent;

    void BeginWaitForSize(WindowDimensionsTVX dims);
    void FinishUp();
    // One check of the wait.
    void Action() override;

    bool isWaiting() const { return mode() != ModeOff; }
    const WindowDimensionsTVX &destinationDimensions() const { return m_DestinationDimensions; }

    // Wall-clock seconds; tests step a clock of their own.
    using Clock = std::function<double()>;
    static Clock setClock(Clock clock);

private:
    double m_StartedTotalSeconds = 0;
    WindowDimensionsTVX m_DestinationDimensions;
};

// Fires once, 1 ms after the last resize step, and does nothing: resizing
// windows restart it.
class TimerWindowResizeRefresh : public Timer
{
    Q_OBJECT

public:
    explicit TimerWindowResizeRefresh(QObject *parent = nullptr);

    QPointer<WindowTVX> wParent;
};

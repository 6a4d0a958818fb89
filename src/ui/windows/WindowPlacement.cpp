// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/WindowPlacement.h"

#include "core/CorePreferences.h"
#include "core/FrameworkText.h"
#include "core/GlobalMethods.h"
#include "platform/gui/DisplayPlatform.h"
#include "platform/system/DebugLog.h"
#include "platform/system/FWErrors.h"
#include "ui/windows/WindowTVX.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace WindowPlacement {

// A null QRect united with a rectangle gives that rectangle, so one screen yields its own geometry
// and no screens yield an empty rect. Example: (0,0,1440,900) and (-1280,0,1280,1024) give
// (-1280,0,2720,1024).
QRect screenBounds(const QList<QRect> &screens)
{
    QRect bounds;
    for (const QRect &screen : screens)
        bounds = bounds.united(screen);
    return bounds;
}

void fixTopLeft(WindowDimensionsTVX &dims, const QRect &bounds, qint32 frameHeight, qint32 menuBarHeight,
                qint32 currentWidth)
{
    // These are exclusive edges, computed as x+width and y+height, unlike QRect's right() and
    // bottom().
    const qint32 bottom = bounds.y() + bounds.height();
    const qint32 right = bounds.x() + bounds.width();
    const qint32 minimumTop = bounds.y() + menuBarHeight + frameHeight;
    if (dims.Top < minimumTop)
        dims.Top = minimumTop;
    // Example: with bounds x 0 and a current width of 800, a left of -900 hides the whole window.
    // It becomes 10 - 800 = -790, which leaves 10 pixels on screen.
    if (dims.Left < bounds.x() - currentWidth)
        dims.Left = bounds.x() + 10 - currentWidth;
    // The lower bound first: when both apply, the upper bound wins.
    if (bottom - frameHeight < dims.Top)
        dims.Top = bottom - frameHeight;
    // With right at 1440, a left of 1500 becomes 1430, which is 10 pixels inside the screens.
    if (right < dims.Left)
        dims.Left = right - 10;
}

std::optional<qint32> fixWidthHeight(WindowDimensionsTVX &dims, const QRect &bounds, qint32 frameHeight,
                                     qint32 menuBarHeight, const QSize &minimum, const QSize &maximum,
                                     qint32 currentLeft)
{
    // The window's own limits apply first: with a minimum of 200 and a maximum of 1000, a width of
    // 150 becomes 200.
    dims.Width = std::min(std::max(dims.Width, minimum.width()), maximum.width());
    dims.Height = std::min(std::max(dims.Height, minimum.height()), maximum.height());
    // Example: with bounds height 900, frame 22 and menu bar 24, a height of 1000 becomes 900 - 22
    // - 24 = 854. A height that fits within the bounds is kept as it is.
    if (bounds.height() < dims.Height)
        dims.Height = bounds.height() - frameHeight - menuBarHeight;
    if (bounds.width() < dims.Width)
        dims.Width = bounds.width();
    // A window can never be made smaller than it allows.
    dims.Width = std::max(dims.Width, minimum.width());
    dims.Height = std::max(dims.Height, minimum.height());
    // This uses the live window's left, not dims.Left, against the new width. With bounds x 0,
    // width 600 and a current left of -700, the answer is 10 - 600 = -590.
    if (currentLeft < bounds.x() - dims.Width)
        return bounds.x() + 10 - dims.Width;
    return std::nullopt;
}

qint32 screenIndex(const QRect &window, const QList<QRect> &screens)
{
    // The product is taken in 64 bits so that two large sides cannot overflow it.
    const qint64 area = qint64(window.height()) * window.width();
    qint32 best = -1;
    double bestShare = 0;
    for (qint32 i = 0; i < screens.size(); ++i) {
        const QRect &screen = screens.at(i);
        qint64 x0 = qint64(window.x()) - screen.x();
        qint64 x1 = x0 + window.width();
        x0 = std::max<qint64>(x0, 0);
        x1 = std::min<qint64>(x1, screen.width());
        qint64 y0 = qint64(window.y()) - screen.y();
        qint64 y1 = y0 + window.height();
        y0 = std::max<qint64>(y0, 0);
        y1 = std::min<qint64>(y1, screen.height());
        // Clipped edges that cross each other mean there is no overlap.
        const qint64 overlap = (x1 < x0 || y1 < y0) ? 0 : (x1 - x0) * (y1 - y0);
        // A fully contained window returns at once. A window of zero area also matches the first
        // screen this way, wherever it lies.
        if (overlap == area)
            return i;
        const double share = double(overlap) / double(area);
        // The comparison is strictly greater, so among equal shares the earlier screen wins.
        // Example: a 100×100 window at (950,0) across two 1000-wide screens side by side gives
        // each screen 0.5, and the answer is index 0.
        if (share > bestShare) {
            bestShare = share;
            best = i;
        }
    }
    return best;
}

QPoint centredTopLeft(const QRect &mainScreen, const QRect &mainAvailable, const QSize &window,
                      qint32 frameHeight, qint32 menuBarHeight)
{
    // Measured from the main screen's own top, as the left is from its own
    // left: the main screen need not sit at the origin of the arrangement.
    double top = mainScreen.y() + (double(mainAvailable.height()) - window.height() - frameHeight) / 3.0
                 + menuBarHeight + frameHeight;
    // Example: screen (0,0,1440,900), free height 875, window 600×400, frame 22 and menu bar 24
    // give (875-400-22)/3 = 151, plus 46, so the top is 197.
    qint32 wholeTop = FWText::ToInt32(top);
    // The top is never above the free area's top plus the frame, even when the window is taller
    // than the free height.
    if (wholeTop < mainAvailable.y() + frameHeight)
        wholeTop = mainAvailable.y() + frameHeight;
    // The window is centred on the full screen width: 1440/2 - 600/2 = 420.
    const qint32 left = FWText::ToInt32(mainScreen.x() + mainScreen.width() / 2.0 - window.width() / 2.0);
    return QPoint(left, wholeTop);
}

QList<QRect> screenGeometries()
{
    QList<QRect> result;
    // Without a primary screen, the result lists every screen in Qt's order.
    QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        result.append(primary->geometry());
    for (QScreen *screen : QGuiApplication::screens()) {
        // The primary is skipped here so that it appears only once, at index 0, which is the index
        // screenIndex reports for it.
        if (screen != primary)
            result.append(screen->geometry());
    }
    return result;
}

} // namespace WindowPlacement

// ---- the wait timer

namespace {
TimerWindowResizeWait::Clock &installedClock()
{
    // Empty until a test installs a clock; as a function-local static it exists before its first
    // use.
    static TimerWindowResizeWait::Clock installed;
    return installed;
}

double nowSeconds()
{
    // An empty clock falls back to the wall clock, giving milliseconds since the epoch as seconds.
    if (installedClock())
        return installedClock()();
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// How often the wait looks again at a window that is not there yet: often
// enough that it shows without a visible delay, seldom enough not to spin
// the event loop. The first look comes at the next turn of the loop: a
// window not yet on the screen reports its new frame at once, and a period
// first only held up every window's showing.
constexpr int kWaitCheckMilliseconds = 10;
// Past this limit, the wait gives up and finishes anyway.
constexpr double kWaitLimitSeconds = 5.0;
} // namespace

TimerWindowResizeWait::TimerWindowResizeWait(QObject *parent)
    : Timer(parent)
{
}

TimerWindowResizeWait::~TimerWindowResizeWait()
{
    wParent = nullptr;
}

TimerWindowResizeWait::Clock TimerWindowResizeWait::setClock(Clock next)
{
    // Returns the previous clock so a test can put it back; installing an empty one restores the
    // wall clock.
    Clock previous = std::move(installedClock());
    installedClock() = std::move(next);
    return previous;
}

void TimerWindowResizeWait::BeginWaitForSize(WindowDimensionsTVX dims)
{
    m_DestinationDimensions = dims;
    // The start time is taken before the moves, so the 5 seconds count from the request.
    m_StartedTotalSeconds = nowSeconds();
    if (WindowTVX *window = wParent) {
        // Height and width are also applied when the window is below its minimum, even if they
        // were not asked for.
        if (dims.HeightSet || window->Height() < window->minimumHeight())
            window->setHeight(dims.Height);
        if (dims.TopSet)
            window->setTop(dims.Top);
        if (dims.LeftSet)
            window->setLeft(dims.Left);
        if (dims.WidthSet || window->Width() < window->minimumWidth())
            window->setWidth(dims.Width);
    }
    // With period 0 in repeating mode, the first check runs at the next turn of the event loop.
    setPeriod(0);
    setMode(ModeMultiple);
}

void TimerWindowResizeWait::Action()
{
    WindowTVX *window = wParent;
    // The window is gone because the QPointer was cleared, so the wait stops and no completion
    // call follows.
    if (!window) {
        setMode(ModeOff);
        return;
    }
    const double now = nowSeconds();
    qint32 top = 0, left = 0, width = 0, height = 0;
    window->GetWindowRect(top, left, width, height);
    const WindowDimensionsTVX &wanted = m_DestinationDimensions;
    if (now < m_StartedTotalSeconds + kWaitLimitSeconds) {
        // Only the parts asked for are compared, so an unset part never holds up the wait.
        const bool away = (wanted.TopSet && wanted.Top != top) || (wanted.LeftSet && wanted.Left != left)
                          || (wanted.WidthSet && wanted.Width != width)
                          || (wanted.HeightSet && wanted.Height != height);
        if (!away)
            FinishUp();
        else if (period() != kWaitCheckMilliseconds)
            setPeriod(kWaitCheckMilliseconds);
        return;
    }
    // Time is up. The mismatch goes to the debug log when debugging is on, and the window
    // completes anyway.
    if (GlobalMethods::DebuggingEnabledTVX()) {
        DebugLog::write(QStringLiteral("Window did not get to desired position. Showing by default."));
        DebugLog::write(QStringLiteral("Desired/Current Top: %1/%2").arg(wanted.Top).arg(top));
        DebugLog::write(QStringLiteral("Desired/Current Left: %1/%2").arg(wanted.Left).arg(left));
        DebugLog::write(QStringLiteral("Desired/Current Width: %1/%2").arg(wanted.Width).arg(width));
        DebugLog::write(QStringLiteral("Desired/Current Height: %1/%2").arg(wanted.Height).arg(height));
    }
    FinishUp();
}

void TimerWindowResizeWait::FinishUp()
{
    // The timer is turned off first, so isWaiting is false during PositioningComplete and no
    // further check runs.
    setMode(ModeOff);
    if (WindowTVX *window = wParent)
        window->PositioningComplete();
}

TimerWindowResizeRefresh::TimerWindowResizeRefresh(QObject *parent)
    : Timer(parent)
{
}

// ---- the window's placement operations

void WindowTVX::PositionWindowStrTVX(const QString &top, const QString &left, const QString &width,
                                     const QString &height)
{
    WindowDimensionsTVX dims;
    // Each string goes through Val and then ToInt32. Which parts count as asked for depends only
    // on whether each string is empty.
    dims.Top = FWText::ToInt32(FWText::Val(top));
    dims.Left = FWText::ToInt32(FWText::Val(left));
    dims.Width = FWText::ToInt32(FWText::Val(width));
    dims.Height = FWText::ToInt32(FWText::Val(height));

    const QRect bounds = WindowPlacement::screenBounds(WindowPlacement::screenGeometries());
    const qint32 frameHeight = GetWindowFrameHeight();
    const qint32 menuBarHeight = GlobalMethods::GetMenuBarHeight();
    // The left bound uses the window's current width, not the requested one.
    WindowPlacement::fixTopLeft(dims, bounds, frameHeight, menuBarHeight, Width());
    // Where the display decides window positions itself, a position asked
    // for would never be reached; it is not asked for.
    const bool positionable = fw::DisplayPlatform::canPositionWindows();
    dims.TopSet = positionable && !top.isEmpty();
    dims.LeftSet = positionable && !left.isEmpty();
    // The live window's left moves at once, before the wait starts.
    if (const std::optional<qint32> newLeft = WindowPlacement::fixWidthHeight(
            dims, bounds, frameHeight, menuBarHeight, minimumSize(), maximumSize(), Left()))
        setLeft(*newLeft);
    // As with top and left, an empty string leaves the part unasked. BeginWaitForSize then applies
    // it only to a window below its minimum, and Action never checks it.
    dims.WidthSet = !width.isEmpty();
    dims.HeightSet = !height.isEmpty();
    // Initialisation runs before the wait begins, so the wait applies its frame afterwards.
    InitializeWindow();
    m_resizeWait->BeginWaitForSize(dims);
}

void WindowTVX::PositioningComplete()
{
    if (GlobalMethods::DebuggingEnabledTVX())
        DebugLog::write(QStringLiteral("WindowTVX.PositioningComplete"));
    onPositioningComplete();
}

void WindowTVX::SetWindowCenterTVX()
{
    QScreen *main = QGuiApplication::primaryScreen();
    // Without a primary screen, this throws NilObjectException instead of placing the window.
    if (!main)
        throw NilObjectException(QStringLiteral("There is no screen"));
    const QPoint topLeft =
        WindowPlacement::centredTopLeft(main->geometry(), main->availableGeometry(), QSize(Width(), Height()),
                                        GetWindowFrameHeight(), GlobalMethods::GetMenuBarHeight());
    setTop(topLeft.y());
    setLeft(topLeft.x());
}

qint32 WindowTVX::ScreenIndexTVX() const
{
    // The rectangle is built from the four accessors in x, y, width, height order.
    return WindowPlacement::screenIndex(QRect(Left(), Top(), Width(), Height()),
                                        WindowPlacement::screenGeometries());
}

FolderItem WindowTVX::GetWindowFileTVX() const
{
    // With the preference on, the file comes from the window's file path, and an empty path gives
    // an empty FolderItem; otherwise the stored item is returned.
    if (CorePreferences::GetPrefsBoolValue(QStringLiteral("ResolveFileLocationsExtensively"))) {
        const QString path = windowFilePath();
        return path.isEmpty() ? FolderItem() : FolderItem(path);
    }
    return m_xAssociatedFileWin32;
}

void WindowTVX::SetWindowFileTVX(const FolderItem &file)
{
    setWindowFilePath(file.path());
    // Both are set so that either branch of GetWindowFileTVX sees this file.
    m_xAssociatedFileWin32 = file;
}

qint32 WindowTVX::Top() const
{
    // Each of the four accessors reads geometry(), which is the client area without the window
    // frame.
    return geometry().y();
}

qint32 WindowTVX::Left() const
{
    return geometry().x();
}

qint32 WindowTVX::Width() const
{
    return geometry().width();
}

qint32 WindowTVX::Height() const
{
    return geometry().height();
}

void WindowTVX::setGeometryPart(qint32 top, qint32 left, qint32 width, qint32 height)
{
    // A window the user may not resize can still be resized by the program.
    if (m_fixedSize)
        setFixedSize(width, height);
    // QRect takes x, y, width, height, so left comes before top here, unlike in this method's
    // parameters.
    setGeometry(QRect(left, top, width, height));
}

void WindowTVX::setTop(qint32 value)
{
    // Each setter rewrites the whole geometry from the three current parts, so the four calls in
    // BeginWaitForSize make four separate geometry changes.
    setGeometryPart(value, Left(), Width(), Height());
}

void WindowTVX::setLeft(qint32 value)
{
    setGeometryPart(Top(), value, Width(), Height());
}

void WindowTVX::setWidth(qint32 value)
{
    setGeometryPart(Top(), Left(), value, Height());
}

void WindowTVX::setHeight(qint32 value)
{
    setGeometryPart(Top(), Left(), Width(), value);
}

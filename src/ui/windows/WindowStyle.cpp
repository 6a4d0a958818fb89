// SPDX-License-Identifier: GPL-3.0-or-later
// The window's style flags and platform queries. Linux window managers draw
// the title-bar buttons from the window's hints; Qt has no resizable flag,
// so a window that may not be resized is one whose size limits are its size.
#include "ui/windows/CrossToolbarTVX.h"
#include "ui/windows/WindowTVX.h"

namespace {
constexpr Qt::WindowFlags kDecorationHints = Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                             | Qt::WindowSystemMenuHint;

// Changing the hints of a shown window hides it; it is shown again where it
// was.
void setHint(QWidget *window, Qt::WindowType hint, bool on)
{
    const Qt::WindowFlags before = window->windowFlags();
    Qt::WindowFlags after = before | kDecorationHints;
    after.setFlag(hint, on);
    if (after == before)
        return;
    const bool wasVisible = window->isVisible();
    const QRect frame = window->geometry();
    window->setWindowFlags(after);
    if (wasVisible) {
        window->setGeometry(frame);
        window->show();
    }
}

bool hasHint(const QWidget *window, Qt::WindowType hint)
{
    const Qt::WindowFlags flags = window->windowFlags();
    // Without customisation the window manager shows its usual buttons.
    if (!flags.testFlag(Qt::CustomizeWindowHint))
        return window->windowType() == Qt::Window || hint == Qt::WindowCloseButtonHint;
    return flags.testFlag(hint);
}
} // namespace

void WindowTVX::MinimizeTVX()
{
    showMinimized();
}

void WindowTVX::MaximizeTVX()
{
    showMaximized();
    IsMaximizedTVX = true;
}

bool WindowTVX::IsMinimizedTVX() const
{
    return isMinimized();
}

qint32 WindowTVX::GetWindowFrameHeight() const
{
    // 0 until the window manager has framed the window.
    return frameGeometry().height() - geometry().height();
}

void WindowTVX::GetWindowRect(qint32 &top, qint32 &left, qint32 &width, qint32 &height) const
{
    top = Top();
    left = Left();
    width = Width();
    height = Height();
}

qint32 WindowTVX::GetWindowMenuBarHeightTVX() const
{
    return 0;
}

void WindowTVX::Win32BringSelfForemostTVX() {}

bool WindowTVX::ResizeableTVX() const
{
    return !m_fixedSize;
}

void WindowTVX::setResizeableTVX(bool value)
{
    if (value == !m_fixedSize)
        return;
    if (!value) {
        m_resizableMinimum = minimumSize();
        m_resizableMaximum = maximumSize();
        setFixedSize(size());
        m_fixedSize = true;
    } else {
        m_fixedSize = false;
        setMinimumSize(m_resizableMinimum);
        setMaximumSize(m_resizableMaximum);
    }
}

bool WindowTVX::HasCloseBoxTVX() const
{
    return hasHint(this, Qt::WindowCloseButtonHint);
}

void WindowTVX::setHasCloseBoxTVX(bool value)
{
    setHint(this, Qt::WindowCloseButtonHint, value);
}

bool WindowTVX::HasMinimizeBoxTVX() const
{
    return hasHint(this, Qt::WindowMinimizeButtonHint);
}

void WindowTVX::setHasMinimizeBoxTVX(bool value)
{
    setHint(this, Qt::WindowMinimizeButtonHint, value);
}

bool WindowTVX::HasMaximizeBoxTVX() const
{
    return hasHint(this, Qt::WindowMaximizeButtonHint);
}

void WindowTVX::setHasMaximizeBoxTVX(bool value)
{
    setHint(this, Qt::WindowMaximizeButtonHint, value);
}

CrossToolbarTVX *WindowTVX::GetToolbarTVX() const
{
    const QList<CrossToolbarTVX *> toolbars = findChildren<CrossToolbarTVX *>(Qt::FindDirectChildrenOnly);
    return toolbars.isEmpty() ? nullptr : toolbars.first();
}

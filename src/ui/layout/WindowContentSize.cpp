// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/layout/WindowContentSize.h"

#include <QLayout>
#include <QMainWindow>

namespace {
constexpr qint32 kLargest = QWIDGETSIZE_MAX;

qint32 plus(qint32 size, qint32 extra)
{
    // Clamping keeps an unlimited content maximum unlimited. With a chrome of 30, QWIDGETSIZE_MAX
    // plus 30 stays at QWIDGETSIZE_MAX rather than passing the largest size a widget takes.
    return qMin(kLargest, size + extra);
}
} // namespace

WindowContentSize::WindowContentSize(QMainWindow *window)
    : QObject(window)
    , m_window(window)
    , m_maximum(kLargest, kLargest)
{
    setObjectName(QStringLiteral("qmWindowContentSize"));
}

WindowContentSize *WindowContentSize::of(QMainWindow *window)
{
    // There is one record per window: an existing direct child of this type is reused, and a new
    // one is parented to the window, so it goes with the window.
    if (auto *existing = window->findChild<WindowContentSize *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new WindowContentSize(window);
}

qint32 WindowContentSize::chromeHeight() const
{
    QWidget *content = m_window->centralWidget();
    if (!content)
        return 0;
    // A hidden window lays itself out only when it shows; measure it now.
    m_window->layout()->invalidate();
    // For example, a 400-high window whose content is 350 high has a chrome height of 50.
    m_window->layout()->activate();
    return m_window->height() - content->height();
}

QSize WindowContentSize::contentSize() const
{
    return QSize(m_window->width(), m_window->height() - chromeHeight());
}

void WindowContentSize::setContentWidth(qint32 width)
{
    // Nothing stands beside the content, so its width is the window's width.
    m_window->resize(width, m_window->height());
}

void WindowContentSize::setContentHeight(qint32 height)
{
    m_window->resize(m_window->width(), plus(height, chromeHeight()));
}

void WindowContentSize::setContentMinimumWidth(qint32 width)
{
    m_minimum.setWidth(width);
    applyLimits(chromeHeight());
}

void WindowContentSize::setContentMinimumHeight(qint32 height)
{
    m_minimum.setHeight(height);
    applyLimits(chromeHeight());
}

void WindowContentSize::setContentMaximumWidth(qint32 width)
{
    m_maximum.setWidth(width);
    applyLimits(chromeHeight());
}

void WindowContentSize::setContentMaximumHeight(qint32 height)
{
    m_maximum.setHeight(height);
    applyLimits(chromeHeight());
}

void WindowContentSize::setContent(const QSize &size, const QSize &minimum, const QSize &maximum)
{
    // The limits go on before the resize, so the new size is not clamped by limits set earlier.
    m_minimum = minimum;
    m_maximum = maximum;
    applyLimits(chromeHeight());
    setContentWidth(size.width());
    setContentHeight(size.height());
}

void WindowContentSize::applyLimits(qint32 chrome)
{
    // Only the heights take the chrome; widths pass through unchanged.
    m_window->setMinimumSize(m_minimum.width(), plus(m_minimum.height(), chrome));
    m_window->setMaximumSize(m_maximum.width(), plus(m_maximum.height(), chrome));
}

void WindowContentSize::refresh()
{
    // The content keeps its height while what stands above it changes.
    QWidget *content = m_window->centralWidget();
    // The content height is read before chromeHeight runs, because activating the layout there
    // fits the content to the window's current height.
    const qint32 contentHeight = content ? content->height() : 0;
    const qint32 chrome = chromeHeight();
    applyLimits(chrome);
    if (content)
        m_window->resize(m_window->width(), plus(contentHeight, chrome));
}

void WindowContentSize::refreshLimits()
{
    applyLimits(chromeHeight());
}

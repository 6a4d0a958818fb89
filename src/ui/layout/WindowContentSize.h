// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QSize>

class QMainWindow;

// The sizes a window's layout gives are those of its content area, below
// the menu bar and the toolbar, which on Linux lie inside the window. The
// window's own size and limits are the content's plus whatever stands above
// the content; refresh() recomputes them when that changes (a toolbar shown,
// hidden or resized).
class WindowContentSize : public QObject
{
    Q_OBJECT

public:
    // The record of the window, made on first use.
    static WindowContentSize *of(QMainWindow *window);

    // The height of what stands above the content area now.
    qint32 chromeHeight() const;

    QSize contentSize() const;
    void setContentWidth(qint32 width);
    void setContentHeight(qint32 height);

    QSize contentMinimum() const { return m_minimum; }
    void setContentMinimumWidth(qint32 width);
    void setContentMinimumHeight(qint32 height);
    QSize contentMaximum() const { return m_maximum; }
    void setContentMaximumWidth(qint32 width);
    void setContentMaximumHeight(qint32 height);

    // The content's size and its limits at once, as a window's layout
    // gives them.
    void setContent(const QSize &size, const QSize &minimum, const QSize &maximum);

    // Sets the window's limits from the content limits and what stands
    // above the content now, and keeps the content's size.
    void refresh();
    // Only the limits: the window keeps its size, and the content takes
    // what is left of it.
    void refreshLimits();

private:
    explicit WindowContentSize(QMainWindow *window);
    void applyLimits(qint32 chrome);

    QMainWindow *m_window;
    QSize m_minimum{0, 0};
    QSize m_maximum;
};

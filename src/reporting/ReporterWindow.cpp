// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/ReporterWindow.h"

#include "reporting/ccBugReporter.h"
#include "ui/layout/ControlAnchors.h"
#include "ui/layout/WindowContentSize.h"

namespace {
// The design size, the same as the pane's, so the pane fills the window at its start size.
constexpr QSize kSize(600, 550);
// The maximum width and height, large enough that the window has no practical upper limit.
constexpr qint32 kLargest = 32000;
} // namespace

ReporterWindow::ReporterWindow(const Settings &settings, QWidget *parent)
    : WindowTVX(parent, settings.frame, true)
{
    setWindowTitle(QString());
    // The minimum comes from the subclass's settings.
    WindowContentSize::of(this)->setContent(kSize, settings.minimum, QSize(kLargest, kLargest));

    m_pane = new ccBugReporter(contentArea());
    m_pane->setObjectName(QStringLiteral("myBugReporter"));
    _AddControl(QStringLiteral("myBugReporter"), m_pane);
    ControlAnchors::of(contentArea())->setDesignSize(kSize);
    // Anchored at the origin with the full design size, the pane follows the window as it is
    // resized.
    ControlAnchors::anchor(m_pane, QRect(QPoint(0, 0), kSize), u"LTRB");

    // Windows set without boxes lose close, minimize and zoom together.
    if (!settings.boxes) {
        setHasCloseBoxTVX(false);
        setHasMinimizeBoxTVX(false);
        setHasMaximizeBoxTVX(false);
    }
    if (!settings.resizable)
        setResizeableTVX(false);
    SetWindowCenterTVX();
}

void ReporterWindow::onClose()
{
    // Stops the pane's work in progress when its window closes.
    m_pane->Event_Close();
}

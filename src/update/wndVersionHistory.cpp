// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/wndVersionHistory.h"

#include "ui/layout/ControlAnchors.h"
#include "ui/layout/WindowContentSize.h"
#include "ui/text/html/HTMLViewerTVX.h"

namespace {
// Design size of the window. The viewer covers all of it, and the minimum content size is 64×64.
constexpr QSize kDesignSize(600, 400);
} // namespace

wndVersionHistory::wndVersionHistory(QWidget *parent)
    : WindowTVX(parent, fw::FrameType::Floating, true)
{
    setObjectName(QStringLiteral("wndVersionHistory"));
    setWindowTitle(QStringLiteral("Version History"));
    WindowContentSize::of(this)->setContent(kDesignSize, QSize(64, 64), QSize(32000, 32000));
    // Its links open in the desktop's browser.
    m_viewer = new HTMLViewerTVX(contentArea());
    m_viewer->setObjectName(QStringLiteral("htmlMessage"));
    // The design size has to be set before anchoring. Locking the full design rectangle LTRB keeps
    // the viewer at every edge at any window size.
    ControlAnchors::of(contentArea())->setDesignSize(kDesignSize);
    ControlAnchors::anchor(m_viewer, QRect(QPoint(0, 0), kDesignSize), u"LTRB");
    SetWindowCenterTVX();
}

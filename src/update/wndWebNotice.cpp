// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/wndWebNotice.h"

#include "platform/gui/SystemLook.h"
#include "ui/layout/ControlAnchors.h"
#include "ui/layout/Label.h"
#include "ui/layout/WindowContentSize.h"
#include "ui/text/html/HTMLViewerTVX.h"
#include "update/core/WebNotices.h"

#include <QFrame>
#include <QPushButton>

namespace {

// Design size of the window. The minimum content size of 640×550 lets the window grow but never
// become shorter than its design height.
constexpr QSize kDesignSize(700, 550);

// Auto-default is turned off, so a button that takes focus does not become the one Return presses.
QPushButton *button(QWidget *parent, const QString &name, const QString &text, const QRect &design, QStringView locks)
{
    auto *control = new QPushButton(text, parent);
    control->setObjectName(name);
    control->setFont(SystemLook::font(QStringLiteral("System"), 0));
    control->setAutoDefault(false);
    ControlAnchors::anchor(control, design, locks);
    return control;
}

} // namespace

wndWebNotice::wndWebNotice(QWidget *parent)
    : WindowTVX(parent, fw::FrameType::Document, true)
{
    setObjectName(QStringLiteral("wndWebNotice"));
    setWindowTitle(QString());
    WindowContentSize::of(this)->setContent(kDesignSize, QSize(640, 550), QSize(32000, 32000));

    QWidget *content = contentArea();
    ControlAnchors::of(content)->setDesignSize(kDesignSize);
    // Done and Remind Later are locked right and bottom, Ignore left and bottom, so widening the
    // window moves the two groups apart.
    m_done = button(content, QStringLiteral("btnDone"), QStringLiteral("Done"), {600, 510, 80, 20}, u"RB");
    m_remind = button(content, QStringLiteral("btnRemindMeLater"), QStringLiteral("Remind Later"),
                      {473, 510, 115, 20}, u"RB");
    m_ignore = button(content, QStringLiteral("btnIgnore"), QStringLiteral("Ignore"), {20, 510, 80, 20}, u"LB");

    m_heading = new fw::Label(content);
    m_heading->setObjectName(QStringLiteral("lblBigInfo"));
    QFont bold = SystemLook::font(QStringLiteral("System"), 0);
    bold.setBold(true);
    m_heading->setFont(bold);
    m_heading->setTextColor(QColor(0xFF, 0x00, 0x00));
    m_heading->setTextAlign(1);
    m_heading->setMultiLine(true);
    m_heading->setText(QStringLiteral("Important notice from Tavrel Software!"));
    ControlAnchors::anchor(m_heading, {20, 14, 660, 17}, u"LTR");

    // A white field with a grey border one pixel outside the viewer.
    m_frame = new QFrame(content);
    m_frame->setObjectName(QStringLiteral("Rectangle1"));
    // The #Rectangle1 selector limits the white fill and grey border to this frame, so the viewer
    // inside it keeps its own style.
    m_frame->setStyleSheet(QStringLiteral("QFrame#Rectangle1 { background: #FFFFFF; border: 1px solid #B3B3B3; }"));
    ControlAnchors::anchor(m_frame, {20, 42, 660, 448}, u"LTRB");
    m_viewer = new HTMLViewerTVX(m_frame);
    m_viewer->setObjectName(QStringLiteral("htmlMessage"));
    // The frame is its own anchor space of 660×448. Setting the viewer at (1,1) with size 658×446
    // leaves the 1-pixel border visible on every side.
    ControlAnchors::of(m_frame)->setDesignSize(QSize(660, 448));
    ControlAnchors::anchor(m_viewer, {1, 1, 658, 446}, u"LTRB");

    // Tab order is viewer, Ignore, Remind Later, then Done, which follows the order of the buttons
    // from left to right.
    setTabOrder(m_viewer, m_ignore);
    setTabOrder(m_ignore, m_remind);
    setTabOrder(m_remind, m_done);
    connect(m_done, &QPushButton::clicked, this, &wndWebNotice::btnDone_Action);
    connect(m_remind, &QPushButton::clicked, this, &wndWebNotice::btnRemindMeLater_Action);
    connect(m_ignore, &QPushButton::clicked, this, &wndWebNotice::btnIgnore_Action);
    SetWindowCenterTVX();
}

void wndWebNotice::btnDone_Action()
{
    // Records ThisUUID, so the id must be set before the user can click.
    WebNotices::Acknowledge(ThisUUID);
    close();
}

void wndWebNotice::btnRemindMeLater_Action()
{
    // Nothing is stored, so the next notice check shows this notice again.
    close();
}

void wndWebNotice::btnIgnore_Action()
{
    WebNotices::Ignore(ThisUUID);
    close();
}

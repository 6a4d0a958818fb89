// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/layout/ProgressWheel.h"

#include <QPainter>

namespace fw {

namespace {
// With twelve spokes, m_step runs from 0 to 11.
constexpr int kSpokes = 12;
// At 80 ms a step, the brightest spoke goes fully round in 960 ms.
constexpr int kStepMilliseconds = 80;
} // namespace

ProgressWheel::ProgressWheel(QWidget *parent)
    : QWidget(parent)
{
    m_timer.setInterval(kStepMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &ProgressWheel::advance);
}

void ProgressWheel::advance()
{
    m_step = (m_step + 1) % kSpokes;
    update();
}

void ProgressWheel::showEvent(QShowEvent *event)
{
    // The timer runs only between show and hide, so a hidden wheel never advances.
    m_timer.start();
    QWidget::showEvent(event);
}

void ProgressWheel::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

void ProgressWheel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The smaller side is used so the wheel stays round. On a 16×16 wheel each spoke runs 3.52 to
    // 6.72 px from the centre, with a 1.6 px pen.
    const qreal side = qMin(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    const QColor ink = palette().color(QPalette::WindowText);
    QPen pen(ink);
    pen.setWidthF(side / 10.0);
    pen.setCapStyle(Qt::RoundCap);
    for (int spoke = 0; spoke < kSpokes; ++spoke) {
        // The spokes fade behind the brightest one.
        const int age = (m_step - spoke + kSpokes) % kSpokes;
        QColor color = ink;
        color.setAlphaF(1.0 - 0.75 * age / (kSpokes - 1));
        pen.setColor(color);
        painter.setPen(pen);
        // Saving and restoring keeps each rotation measured from the centred origin instead of
        // piling onto the previous spoke's angle.
        painter.save();
        painter.rotate(360.0 * spoke / kSpokes);
        painter.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.42));
        painter.restore();
    }
}

} // namespace fw

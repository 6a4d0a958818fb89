// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>
#include <QWidget>

namespace fw {

// The small spinning wheel that shows work in progress: twelve spokes, the
// brightest one going round. It turns only while it is on screen, so a
// hidden wheel costs nothing.
class ProgressWheel : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressWheel(QWidget *parent = nullptr);

    bool isAnimating() const { return m_timer.isActive(); }
    // The spoke drawn brightest, 0 to 11.
    int step() const { return m_step; }
    // Turns the wheel one spoke on (what the wheel's timer does).
    void advance();

    QSize sizeHint() const override { return QSize(16, 16); }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_timer;
    int m_step = 0;
};

} // namespace fw

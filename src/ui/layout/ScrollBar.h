// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QScrollBar>

namespace fw {

// A scroll bar that lies the way its rectangle does: horizontal when wider
// than high.
class ScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    explicit ScrollBar(QWidget *parent = nullptr);

    // The keyboard focus may come to the bar.
    bool AcceptFocus() const { return focusPolicy() != Qt::NoFocus; }
    void setAcceptFocus(bool accept);

protected:
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace fw

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>

namespace fw {

// A sunken dividing line, horizontal in a control wider than high and
// vertical otherwise.
class Separator : public QFrame
{
    Q_OBJECT

public:
    explicit Separator(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void followShape();
};

} // namespace fw

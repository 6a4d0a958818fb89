// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProgressBar>

// The standard progress bar, telling its holder of every value it is given
// (ValueChanged after the value is in place, also when it is the same), so
// that a label derived from the bar follows it whoever moved it.
class ProgressBarTVX : public QProgressBar
{
    Q_OBJECT

public:
    explicit ProgressBarTVX(QWidget *parent = nullptr);

    qint32 Value() const { return value(); }
    void setValue(qint32 value);

Q_SIGNALS:
    void ValueChanged();
};

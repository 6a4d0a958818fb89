// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/bars/ProgressBarTVX.h"

ProgressBarTVX::ProgressBarTVX(QWidget *parent)
    : QProgressBar(parent)
{
}

void ProgressBarTVX::setValue(qint32 value)
{
    // An out-of-range value leaves the stored value unchanged in the base, yet ValueChanged below
    // still fires.
    QProgressBar::setValue(value);
    Q_EMIT ValueChanged();
}

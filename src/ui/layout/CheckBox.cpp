// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/layout/CheckBox.h"

#include "ui/layout/LayoutText.h"

namespace fw {

CheckBox::CheckBox(QWidget *parent)
    : QCheckBox(parent)
{
    connect(this, &QCheckBox::stateChanged, this, &CheckBox::action);
}

void CheckBox::setCaption(const QString &stored)
{
    // The stored form is kept for Caption; only the shown text is converted.
    m_caption = stored;
    setText(LayoutText::buttonCaption(stored));
}

qint32 CheckBox::State() const
{
    switch (checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    case Qt::Unchecked:
        break;
    }
    return 0;
}

void CheckBox::setState(qint32 state)
{
    if (state == 2) {
        // Tristate is turned on for state 2 and never turned off again, so a later 0 or 1 keeps
        // the box tristate.
        setTristate(true);
        setCheckState(Qt::PartiallyChecked);
    } else {
        // Any value other than 1 or 2, such as -1 or 5, unchecks the box.
        setCheckState(state == 1 ? Qt::Checked : Qt::Unchecked);
    }
}

} // namespace fw

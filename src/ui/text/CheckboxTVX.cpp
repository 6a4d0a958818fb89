// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/text/CheckboxTVX.h"

CheckboxTVX::CheckboxTVX(QWidget *parent)
    : CheckboxTVX(QString(), parent)
{
}

CheckboxTVX::CheckboxTVX(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
{
    // clicked comes only from the user, so a change made from code reaches Action through
    // changeFromCode, not through this connection.
    connect(this, &QCheckBox::clicked, this, [this] { Event_Action(); });
}

bool CheckboxTVX::Value() const
{
    return checkState() == Qt::Checked;
}

void CheckboxTVX::setValue(bool value)
{
    changeFromCode(value ? Qt::Checked : Qt::Unchecked);
}

qint32 CheckboxTVX::State() const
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

void CheckboxTVX::setState(qint32 state)
{
    // Any state other than 1 or 2 gives unchecked.
    changeFromCode(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

void CheckboxTVX::SetIndeterminate()
{
    changeFromCode(Qt::PartiallyChecked);
}

void CheckboxTVX::changeFromCode(Qt::CheckState state)
{
    // Put back however the holder's Action ends, an exception included, so
    // a failed handler never leaves the box deaf to clicks.
    struct Restore
    {
        bool &flag;
        const bool value;
        // Puts back the value ActionPaused had on entry, so a nested call from inside a handler
        // leaves an outer pause in place.
        ~Restore() { flag = value; }
    } restore{ActionPaused, ActionPaused};
    ActionPaused = true;
    // Tristate must be on for the box to hold the indeterminate state.
    if (state == Qt::PartiallyChecked)
        setTristate(true);
    setCheckState(state);
    Action();
}

void CheckboxTVX::Action()
{
    if (on.Action)
        on.Action();
}

void CheckboxTVX::Event_Action()
{
    if (!ActionPaused)
        Action();
}

void CheckboxTVX::nextCheckState()
{
    // A click never leads into the indeterminate state: from it, as from unchecked, a click checks
    // the box.
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

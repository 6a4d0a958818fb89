// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/layout/ControlPlacement.h"

#include <QHash>
#include <QObject>

namespace {

// The records by control. A dynamic property would do, but every read and
// write of one first searches the class's declared properties by name, and
// a message window reads and writes its controls' records thousands of times
// while it is built. Never destroyed: controls may go after static data.
QHash<const QObject *, ControlPlacement> &records()
{
    static auto *table = new QHash<const QObject *, ControlPlacement>;
    return *table;
}

} // namespace

ControlPlacement ControlPlacement::of(const QObject *control)
{
    return control ? records().value(control) : ControlPlacement();
}

void ControlPlacement::store(QObject *control, const ControlPlacement &placement)
{
    QHash<const QObject *, ControlPlacement> &table = records();
    const auto found = table.find(control);
    if (found != table.end()) {
        *found = placement;
        return;
    }
    table.insert(control, placement);
    QObject::connect(control, &QObject::destroyed, [control] { records().remove(control); });
}

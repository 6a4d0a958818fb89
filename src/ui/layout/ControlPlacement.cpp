// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/layout/ControlPlacement.h"

#include <QObject>
#include <QVariant>

namespace {
constexpr char kPlacementProperty[] = "qmControlPlacement";
} // namespace

ControlPlacement ControlPlacement::of(const QObject *control)
{
    const QVariant value = control ? control->property(kPlacementProperty) : QVariant();
    return value.isValid() ? value.value<ControlPlacement>() : ControlPlacement();
}

void ControlPlacement::store(QObject *control, const ControlPlacement &placement)
{
    control->setProperty(kPlacementProperty, QVariant::fromValue(placement));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/ColorChooser.h"

#include <QColorDialog>

#include <utility>

namespace ColorChooser {

namespace {

Hook &hook()
{
    // Built on first use and shared by SelectColor and setHook; it stays empty until a hook is
    // set.
    static Hook current;
    return current;
}

} // namespace

std::optional<QColor> SelectColor(const QString &prompt, const QColor &start, QWidget *parent)
{
    // A set hook answers alone, and it never sees the parent.
    if (hook())
        return hook()(prompt, start);
    const QColor chosen = QColorDialog::getColor(start, parent, prompt);
    // A cancelled dialog gives an invalid colour.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

Hook setHook(Hook next)
{
    return std::exchange(hook(), std::move(next));
}

} // namespace ColorChooser

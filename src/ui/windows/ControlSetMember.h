// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/windows/ControlRegistry.h"

// The member of a control set among a holder's children (a pane has no
// registry of its own): the child of that name carrying the index; nullptr
// when none.
template<typename Control>
Control *controlSetMember(const QObject *holder, const QString &name, qint32 index)
{
    for (Control *member : holder->findChildren<Control *>(name)) {
        if (ControlRegistry::controlIndex(member) == index)
            return member;
    }
    return nullptr;
}

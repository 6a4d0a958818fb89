// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/services/MenuItems.h"

#include "platform/gui/MenuDispatcher.h"

#include <QAction>

namespace MenuItems {

QAction *ItemNamed(const QString &name)
{
    QAction *item = fw::MenuDispatcher::instance().item(name);
    if (!item || item->isSeparator() || item->menu())
        return nullptr;
    return item;
}

QAction *EditUndo()
{
    return ItemNamed(QStringLiteral("EditUndo"));
}

QAction *EditSelectAll()
{
    return ItemNamed(QStringLiteral("EditSelectAll"));
}

QAction *SpeechStartSpeaking()
{
    return ItemNamed(QStringLiteral("SpeechStartSpeaking"));
}

QAction *SpeechStopSpeaking()
{
    return ItemNamed(QStringLiteral("SpeechStopSpeaking"));
}

} // namespace MenuItems

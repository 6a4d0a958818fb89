// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/gui/MenuDispatcher.h"

#include <functional>

// One entry of the Open Recent menu. Its choice goes, with its index, to
// the handler bound to the entries (the application's).
class RecentMenuItem : public fw::MenuItem
{
    Q_OBJECT

public:
    RecentMenuItem(qint32 index, QObject *parent = nullptr);

    // The text of an entry; "-" makes it a separator.
    void setEntryText(const QString &text);
    // The text as set, "-" for a separator.
    QString entryText() const;

    bool Event_Action() override;

    using Handler = std::function<bool(qint32 index)>;
    static void setHandler(Handler handler);

private:
    QString m_entryText;
};

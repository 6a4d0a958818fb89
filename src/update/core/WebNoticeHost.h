// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The notice windows as the notice check needs them; the window library
// implements it and start-up installs it. Main thread only.
class WebNoticeHost
{
public:
    virtual ~WebNoticeHost() = default;
    // A notice window for this id is open.
    virtual bool IsNoticeOpen(qint32 id) = 0;
    // Opens a new notice window for the id with the page.
    virtual void ShowNotice(qint32 id, const QString &html) = 0;
};

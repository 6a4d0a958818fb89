// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/Failure.h"

#include "platform/system/DebugLog.h"
#include "platform/system/PlainAlert.h"

// An untold failure and the empty ok Failure both have no text, so neither opens a box.
void Failure::show() const
{
    if (!m_text.isEmpty())
        PlainAlert::show(m_text);
}

void Failure::log() const
{
    if (!m_text.isEmpty())
        DebugLog::write(m_text);
}

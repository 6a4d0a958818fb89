// SPDX-License-Identifier: GPL-3.0-or-later
#include "preferences/wndPreferences.h"

wndPreferences::wndPreferences(QWidget *parent)
    : WindowTVX(parent, fw::FrameType::Document, true)
{
    setObjectName(QStringLiteral("wndPreferences"));
    setWindowTitle(QStringLiteral("Preferences"));
    resize(481, 441);
    setHasMaximizeBoxTVX(false);
    setResizeableTVX(false);
}

void wndPreferences::LoadSettings() {}

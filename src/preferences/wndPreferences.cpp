// SPDX-License-Identifier: GPL-3.0-or-later
#include "preferences/wndPreferences.h"

#include "ui/dialogs/ccDebugSettings.h"

wndPreferences::wndPreferences(QWidget *parent)
    : WindowTVX(parent, fw::FrameType::Document, true)
{
    setObjectName(QStringLiteral("wndPreferences"));
    setWindowTitle(QStringLiteral("Preferences"));
    m_debugSettings = new ccDebugSettings(contentArea());
    m_debugSettings->setObjectName(QStringLiteral("ccDebugSettings1"));
    m_debugSettings->setGeometry(0, 0, 481, 431);
    contentArea()->setMinimumSize(481, 441);
    setHasMaximizeBoxTVX(false);
    setHasMinimizeBoxTVX(false);
    adjustSize();
    setResizeableTVX(false);
    SetWindowCenterTVX();
}

void wndPreferences::LoadSettings()
{
    m_debugSettings->LoadSettings();
}

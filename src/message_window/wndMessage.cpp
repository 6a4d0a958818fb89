// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_window/wndMessage.h"

#include "ui/services/WindowStateStore.h"

namespace {
const QString kWindowValue = QStringLiteral("WindowMessage");
} // namespace

wndMessage::wndMessage(QWidget *parent)
    : WindowTVX(parent, fw::FrameType::Document, true)
{
    setObjectName(QStringLiteral("wndMessage"));
    setMinimumSize(656, 450);
    resize(656, 643);
    IncludeInWindowMenu = true;
    // A document window is in the window list from its creation, hidden
    // while it is being placed: requests that arrive meanwhile find it.
    fw::WindowRegistry::instance().add(this);
}

void wndMessage::SetupToolbar() {}

void wndMessage::ConfigureControls(const FolderItem &file)
{
    if (file) {
        setWindowTitle(file.displayName());
        SetWindowFileTVX(file);
    }
    m_beingPlaced = true;
    const WindowPrefs prefs = CoreBasicUI::GetPrefsWindowValue(kWindowValue);
    // A window never placed before starts in the middle of the screen.
    if (prefs.Top.isEmpty() || prefs.Left.isEmpty())
        SetWindowCenterTVX();
    PositionWindowStrTVX(prefs.Top, prefs.Left, prefs.Width, prefs.Height);
}

void wndMessage::onPositioningComplete()
{
    if (!m_beingPlaced)
        return;
    Show(QString(), false);
    m_beingPlaced = false;
}

void wndMessage::onClose()
{
    CoreBasicUI::SetPrefsValue(this, kWindowValue, 0);
}

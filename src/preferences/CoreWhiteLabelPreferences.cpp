// SPDX-License-Identifier: GPL-3.0-or-later
#include "preferences/CoreWhiteLabelPreferences.h"

#include "platform/gui/WindowRegistry.h"
#include "preferences/ccSoftwareUpdate.h"
#include "preferences/wndPreferences.h"
#include "ui/dialogs/ccDebugSettings.h"
#include "ui/layout/PagePanel.h"
#include "ui/text/CheckboxTVX.h"
#include "ui/window_services/WindowStateStore.h"

#include <algorithm>

namespace CoreWhiteLabel {

namespace {

// Walks the registry's windows in order and returns the first one that is a wndPreferences, or
// nullptr when none is open; both the showing and the check-box refresh below go through it, so
// they only ever touch that first window.
wndPreferences *openPreferences()
{
    for (QWidget *window : fw::WindowRegistry::instance().windows()) {
        if (auto *preferences = qobject_cast<wndPreferences *>(window))
            return preferences;
    }
    return nullptr;
}

} // namespace

void ShowPreferencesWindow()
{
    if (wndPreferences *open = openPreferences()) {
        open->Show(QString(), false);
        return;
    }
    // Read before the new window is built, so it names a window that was already open; the new
    // window is later placed on that window's screen.
    const QWidget *frontmost = fw::WindowRegistry::instance().window(0);
    auto *window = new wndPreferences;
    // Its panes open now: the Debug pane takes its full height.
    window->ensureOpened();
    const WindowPrefs state = CoreBasicUI::GetPrefsWindowValue(QStringLiteral("WindowPreferences"));
    window->setAnimationStyle(1);
    window->ToolbarInitialize();
    window->ccSoftwareUpdate1()->LoadSettings();
    window->ccDebugSettings1()->LoadSettings();
    window->ConfigureControls();
    const qint32 lastPane = window->panMain()->PanelCount() - 2;
    // The stored pane is clamped to the range 0 to PanelCount() - 2: with 6 panels, a stored
    // LastPanel of 9 opens pane 4 and a stored -1 opens pane 0.
    window->ChangeTitle(std::clamp<qint32>(state.LastPanel, 0, lastPane), false);
    window->IncludeInWindowMenu = false;
    window->placeOnScreenOf(frontmost);
    window->Show(QString(), false);
    window->panMain()->update();
}

void SoftwareUpdateRefreshAutoCheckGUI(bool checkAtLaunch)
{
    if (wndPreferences *open = openPreferences())
        open->ccSoftwareUpdate1()->chkSUCheckAtStartup()->setValue(checkAtLaunch);
}

// Not limited to preferences windows: every registered window is searched, and findChildren finds
// panes at any depth, so each Software Update pane anywhere gets the same status.
void SoftwareUpdateProgress(qint32 value, qint32 maximum, bool busy, const QString &message)
{
    for (QWidget *window : fw::WindowRegistry::instance().windows()) {
        for (ccSoftwareUpdate *pane : window->findChildren<ccSoftwareUpdate *>())
            pane->UpdateFromStatus(value, maximum, busy, message);
    }
}

} // namespace CoreWhiteLabel

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_services/WindowStateStore.h"

#include "core/CorePreferences.h"
#include "core/FrameworkText.h"
#include "core/GlobalMethods.h"
#include "ui/windows/CrossToolbarTVX.h"
#include "ui/windows/WindowTVX.h"

namespace CoreBasicUI {

namespace {
// Stored values of another kind than the program writes (an edited
// preference file) are read through their text.
qint32 intValue(const FWDictionary &dictionary, const QString &key, qint32 fallback)
{
    // An invalid value means the key is absent, which gives the fallback; any stored kind is
    // turned to text, parsed and converted, so a number and its text form give the same result.
    const QVariant value = dictionary.Value(key);
    if (!value.isValid())
        return fallback;
    return FWText::ToInt32(FWText::Val(value.toString()));
}
} // namespace

void SetPrefsValue(WindowTVX *window, const QString &key, qint32 lastPanel)
{
    // A fresh dictionary replaces everything stored under the key, so keys left out here disappear
    // from the preferences.
    FWDictionary state;
    // A null window writes nothing and leaves the stored state as it was.
    if (!window)
        return;
    // While the window is minimised or full-screen its geometry is not its normal one, so the
    // previously stored geometry is written back unchanged. Geometry is always stored as text.
    if (!window->IsMinimizedTVX() && !window->isFullScreen()) {
        state.setValue(QStringLiteral("Width"), QString::number(window->Width()));
        state.setValue(QStringLiteral("Height"), QString::number(window->Height()));
        state.setValue(QStringLiteral("Top"), QString::number(window->Top()));
        state.setValue(QStringLiteral("Left"), QString::number(window->Left()));
    } else {
        // These are the stored texts, or empty strings when nothing was stored before.
        const WindowPrefs saved = GetPrefsWindowValue(key);
        state.setValue(QStringLiteral("Width"), saved.Width);
        state.setValue(QStringLiteral("Height"), saved.Height);
        state.setValue(QStringLiteral("Top"), saved.Top);
        state.setValue(QStringLiteral("Left"), saved.Left);
    }
    // Toolbar keys are written only for a window with a toolbar; without them, reading gives size
    // 1, mode 1 and visible.
    if (CrossToolbarTVX *toolbar = window->GetToolbarTVX()) {
        state.setValue(QStringLiteral("ToolbarViewSize"), toolbar->ViewSize());
        state.setValue(QStringLiteral("ToolbarViewMode"), toolbar->ViewMode());
        state.setValue(QStringLiteral("ToolbarVisible"), toolbar->Visible());
    }
    // 0 means no panel and is not stored; reading an absent LastPanel gives 0 again.
    if (lastPanel != 0)
        state.setValue(QStringLiteral("LastPanel"), lastPanel);
    CorePreferences::SetPrefsDictionaryValue(key, state);
}

WindowPrefs GetPrefsWindowValue(const QString &key)
{
    FWDictionary stored;
    // Before the preferences are initialised, or when the key is missing, the dictionary stays
    // empty. Every field then takes its default: empty geometry strings, toolbar size and mode 1,
    // toolbar visible, last panel 0.
    if (CorePreferences::HasInitialized()) {
        if (const std::optional<FWDictionary> found = CorePreferences::GetPrefsDictionaryValue(key))
            stored = *found;
    }
    WindowPrefs prefs;
    prefs.Top = stored.Value(QStringLiteral("Top")).toString();
    prefs.Left = stored.Value(QStringLiteral("Left")).toString();
    prefs.Width = stored.Value(QStringLiteral("Width")).toString();
    prefs.Height = stored.Value(QStringLiteral("Height")).toString();
    prefs.ToolbarViewSize = intValue(stored, QStringLiteral("ToolbarViewSize"), 1);
    prefs.ToolbarViewMode = intValue(stored, QStringLiteral("ToolbarViewMode"), 1);
    const QVariant visible = stored.Value(QStringLiteral("ToolbarVisible"));
    // An absent value counts as visible; any stored value goes through GlobalMethods::CBool,
    // whatever kind it is.
    prefs.ToolbarVisible = visible.isValid() ? GlobalMethods::CBool(visible) : true;
    prefs.LastPanel = intValue(stored, QStringLiteral("LastPanel"), 0);
    return prefs;
}

} // namespace CoreBasicUI

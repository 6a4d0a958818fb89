// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/core/UpdateCheckFrontEnd.h"

#include "core/CorePreferences.h"
#include "update/core/LegacyUpdateEngine.h"
#include "update/core/SparkleTVX.h"
#include "update/core/UpdateHost.h"
#include "update/core/WebNotices.h"
#include "web/ServiceAddresses.h"

#include <QNetworkInformation>
#include <QPointer>

namespace UpdateCheckFrontEnd {

namespace {

// QPointer becomes null once the engine is destroyed, so ShowCheckForUpdates then skips it instead
// of using a deleted object.
QPointer<LegacyUpdateEngine> engine;
SparkleTVX *updater = nullptr;
bool updaterLoaded = false;
// Set only through setNetworkConnectedForTesting; while engaged it replaces the system's answer.
std::optional<bool> forcedConnection;

void progress(qint32 value, qint32 maximum, bool busy, const QString &message)
{
    if (UpdateHost *host = UpdateHost::current())
        host->SoftwareUpdateProgress(value, maximum, busy, message);
}

void checkWithUpdater(bool background)
{
    // A running update blocks a new check; only a user check is told why, and a background check
    // returns silently.
    if (updater->updater().updateInProgress()) {
        if (!background)
            UpdateHost::alert(QStringLiteral("Cannot check for updates while an update is in progress.\n\n"
                                             "Please wait for the existing update check to complete and try again."));
        return;
    }
    // A maximum of 0 shows the panes busy with no known length.
    progress(0, 0, true, QStringLiteral("Checking..."));
    try {
        if (background)
            updater->updater().checkForUpdatesInBackground();
        else
            updater->updater().checkForUpdates();
    } catch (const AppcastUpdaterException &error) {
        // A check that throws shows the error in the panes, then stores it with the time through
        // UpdateGUI, which returns the panes to idle.
        progress(0, 100, false, error.message());
        updater->UpdateGUI(error.message());
    }
}

void checkWithEngine(bool background)
{
    // A connected engine is still mid-check, and a busy engine is never started again.
    if (engine->IsConnected()) {
        if (!background)
            UpdateHost::alert(QStringLiteral("Cannot check for updates while another update checking process is still active."));
        return;
    }
    progress(0, 100, true, QStringLiteral("Checking..."));
    engine->showAllNotices = !background;
    engine->Get(ServiceAddresses::UpdateCheckURL());
}

} // namespace

void setCheckers(LegacyUpdateEngine *newEngine, SparkleTVX *newUpdater, bool loaded)
{
    // Stored as given; nullptr for either removes that checker.
    engine = newEngine;
    updater = newUpdater;
    updaterLoaded = loaded;
}

bool networkConnected()
{
    if (forcedConnection)
        return *forcedConnection;
    // Loads the default backend on first use; when none can be loaded the network counts as
    // connected, so a check is tried rather than refused.
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        return true;
    const QNetworkInformation *information = QNetworkInformation::instance();
    // Only an explicit Disconnected blocks; any other reachability counts as connected.
    return !information || information->reachability() != QNetworkInformation::Reachability::Disconnected;
}

void setNetworkConnectedForTesting(std::optional<bool> connected)
{
    forcedConnection = connected;
}

void ShowCheckForUpdates(bool background)
{
    // Only a user check is refused offline; a background check goes ahead and records whatever
    // outcome it gets.
    if (!background && !networkConnected()) {
        UpdateHost::alert(QStringLiteral("Cannot check for updates without an internet connection.\n\n"
                                         "Please connect to the internet and try again."));
        return;
    }
    // The updater is preferred but only when its framework loaded, then the engine; with neither,
    // the copy is reported damaged.
    if (updater && updaterLoaded) {
        checkWithUpdater(background);
        return;
    }
    if (engine) {
        checkWithEngine(background);
        return;
    }
    UpdateHost::alert(QStringLiteral("Cannot check for updates as this copy of Quillmarsh is damaged.\n\n"
                                     "Please redownload this product from our web site."));
}

void TimerCheckWebGlobal(bool startupHandled, WebNotices *notices)
{
    // Ticks before start-up is handled do nothing; both preferences are read on every tick, so a
    // change takes effect at the next one.
    if (!startupHandled)
        return;
    if (CorePreferences::GetPrefsBoolValue(QStringLiteral("CheckUpdatesAtStartup")))
        ShowCheckForUpdates(true);
    if (notices && !CorePreferences::GetPrefsBoolValue(QStringLiteral("WebNoticesCheckDisabled")))
        notices->CheckForWebNotices();
}

} // namespace UpdateCheckFrontEnd

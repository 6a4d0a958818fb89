// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/core/SparkleTVX.h"

#include "core/CorePreferences.h"
#include "core/FWDate.h"
#include "core/GlobalLocalization.h"
#include "core/GlobalMethods.h"
#include "platform/system/DebugLog.h"
#include "update/core/UpdateHost.h"
#include "web/ServiceAddresses.h"

namespace {

// Writes the event's name only while debugging is enabled, and nothing otherwise.
void debugLine(const char *event)
{
    if (GlobalMethods::DebuggingEnabledTVX())
        DebugLog::write(QString::fromLatin1(event));
}

} // namespace

SparkleTVX::SparkleTVX(std::unique_ptr<AppcastUpdater> updater) : m_updater(std::move(updater))
{
    // The destructor clears this registration before the owned updater is destroyed, so the
    // updater is left holding no pointer to this object.
    m_updater->setEvents(this);
}

SparkleTVX::~SparkleTVX()
{
    m_updater->setEvents(nullptr);
}

void SparkleTVX::configure()
{
    m_updater->setAutomaticallyChecksForUpdates(false);
    // An hour between scheduled checks; automatic checking itself is switched off just above.
    m_updater->setUpdateCheckInterval(3600);
    m_updater->setFeedURL(ServiceAddresses::UpdateCheckSparkleURL());
}

QString SparkleTVX::kLocal_MissingSoftwareUpdateInfo()
{
    return QStringLiteral("Software update information not found!");
}

QString SparkleTVX::kLocal_UpdateAvailable()
{
    // ^0 is filled with the offered version by LocalizeTVX in didFindValidUpdate.
    return QStringLiteral("Update to version ^0 available!");
}

QString SparkleTVX::kLocal_NoUpdates()
{
    return QStringLiteral("No updates are available.");
}

void SparkleTVX::UpdateGUI(const QString &status)
{
    const FWDate now = FWDate::now();
    // The message and time are stored before the panes go idle, because an idle pane shows what is
    // stored.
    CorePreferences::SetPrefsValue(QStringLiteral("SoftwareUpdateLastMsg"), status);
    CorePreferences::SetPrefsValue(QStringLiteral("SoftwareUpdateLastCheck"), now);
    if (UpdateHost *host = UpdateHost::current())
        host->SoftwareUpdateProgress(0, 100, false, QString());
}

void SparkleTVX::updaterDidNotFindUpdate()
{
    debugLine("updaterDidNotFindUpdate");
    UpdateGUI(kLocal_NoUpdates());
}

void SparkleTVX::didFindValidUpdate(const AppcastItem &item)
{
    debugLine("didFindValidUpdate");
    // The stored status names the version found; the application is then brought forward if a host
    // is installed.
    UpdateGUI(GlobalLocalization::LocalizeTVX(kLocal_UpdateAvailable(), {item.DisplayVersionString}));
    if (UpdateHost *host = UpdateHost::current())
        host->ActivateApplication();
}

void SparkleTVX::didFinishLoadingAppcast(const Appcast &appcast)
{
    debugLine("didFinishLoadingAppcast");
    // Only a feed without items is reported here; found and not-found outcomes come through the
    // other events.
    if (!appcast.items)
        UpdateGUI(kLocal_MissingSoftwareUpdateInfo());
}

void SparkleTVX::updaterWillRelaunchApplication()
{
    debugLine("updaterWillRelaunchApplication");
    // The host closes the windows and saves the preferences before the relaunch.
    if (UpdateHost *host = UpdateHost::current())
        host->PerformAlmostQuit();
}

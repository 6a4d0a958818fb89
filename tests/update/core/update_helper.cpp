// SPDX-License-Identifier: GPL-3.0-or-later
#include "update_helper.h"

#include "core/CorePreferences.h"

#include <QDir>
#include <QStandardPaths>

// Installs this recorder as the current update host and keeps the host that was installed before
// it.
RecordingUpdateHost::RecordingUpdateHost() : m_previous(UpdateHost::install(this)) {}

RecordingUpdateHost::~RecordingUpdateHost()
{
    // Puts the saved host back, so the global host does not keep pointing at this object after it
    // is destroyed.
    UpdateHost::install(m_previous);
}

void RecordingUpdateHost::SoftwareUpdateProgress(qint32 value, qint32 maximum, bool busy, const QString &message)
{
    // Each progress call becomes one line, with busy written as 1 or 0.
    calls.append(QStringLiteral("progress:%1/%2:%3:%4").arg(value).arg(maximum).arg(busy ? 1 : 0).arg(message));
}

void RecordingUpdateHost::OpenUpdateWindow(const UpdateOffer &offer)
{
    calls.append(QStringLiteral("window:") + offer.version);
    offers.append(offer);
}

void resetPreferences()
{
    CorePreferences::Load();
    // The keys are removed rather than overwritten, so each one reads as the program default in
    // the next test.
    for (const char *key : {"SoftwareUpdateLastMsg", "SoftwareUpdateLastCheck", "SoftwareUpdateIgnoreVersion",
                            "WebNoticesAcknowledged", "WebNoticesIgnored", "ProxyEnabled", "ProxyAddress", "ProxyPort",
                            "UpdateCheckAddress", "WebNoticesAddress", "UpdateSigningPublicKey"})
        CorePreferences::AppRemoveKeyTVX(QString(), QString::fromLatin1(key));
}

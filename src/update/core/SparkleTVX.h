// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "update/core/AppcastUpdater.h"

#include <memory>

// The program's side of an appcast updater: it owns the updater, receives
// its events and turns them into the last update status that the Software
// Update panes show (SoftwareUpdateLastMsg and SoftwareUpdateLastCheck).
class SparkleTVX : public AppcastUpdaterEvents
{
public:
    explicit SparkleTVX(std::unique_ptr<AppcastUpdater> updater);
    ~SparkleTVX() override;

    AppcastUpdater &updater() { return *m_updater; }

    // Start-up's settings: no automatic checks, an hour between scheduled
    // ones, and the feed address of this run.
    void configure();

    // Stores the status and the time, then returns every pane to idle.
    virtual void UpdateGUI(const QString &status);

    void updaterDidNotFindUpdate() override;
    void didFindValidUpdate(const AppcastItem &item) override;
    void didFinishLoadingAppcast(const Appcast &appcast) override;
    void updaterWillRelaunchApplication() override;

    static QString kLocal_MissingSoftwareUpdateInfo();
    static QString kLocal_UpdateAvailable();
    static QString kLocal_NoUpdates();

private:
    std::unique_ptr<AppcastUpdater> m_updater;
};

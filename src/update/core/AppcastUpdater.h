// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/system/FWErrors.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// One release of an appcast feed.
struct AppcastItem
{
    QString DisplayVersionString;
};

// A loaded appcast feed; items is empty (nullopt) when the feed holds no
// list of releases at all.
struct Appcast
{
    std::optional<QList<AppcastItem>> items;
};

// Raised by the updater when a check cannot start.
class AppcastUpdaterException : public FWException
{
public:
    using FWException::FWException;
};

// What the updater framework tells the program.
class AppcastUpdaterEvents
{
public:
    virtual ~AppcastUpdaterEvents() = default;
    virtual void updaterDidNotFindUpdate() = 0;
    virtual void didFindValidUpdate(const AppcastItem &item) = 0;
    virtual void didFinishLoadingAppcast(const Appcast &appcast) = 0;
    virtual void updaterWillRelaunchApplication() = 0;
};

// An appcast updater framework as the program drives it: its settings, its
// two kinds of check and its events. This platform ships none, so
// LoadFramework() finds nothing and the version-check engine serves every
// check; the interface stays so that an updater can be plugged in.
class AppcastUpdater
{
public:
    virtual ~AppcastUpdater() = default;

    // The installed updater framework, or nullptr when there is none.
    static std::unique_ptr<AppcastUpdater> LoadFramework();

    virtual void setAutomaticallyChecksForUpdates(bool value) = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    // Seconds between the updater's own scheduled checks.
    virtual void setUpdateCheckInterval(double seconds) = 0;
    virtual void setFeedURL(const QString &url) = 0;
    virtual bool updateInProgress() const = 0;
    // Either may throw AppcastUpdaterException.
    virtual void checkForUpdates() = 0;
    virtual void checkForUpdatesInBackground() = 0;

    // Where the events go; set by the SparkleTVX that owns the updater.
    void setEvents(AppcastUpdaterEvents *events) { m_events = events; }
    AppcastUpdaterEvents *events() const { return m_events; }

private:
    AppcastUpdaterEvents *m_events = nullptr;
};

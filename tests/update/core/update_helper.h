// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "update/core/PackageDownloadHost.h"
#include "update/core/UpdateHost.h"
#include "update/core/WebNoticeHost.h"

#include <QList>
#include <QStringList>

// Stands in for the windows: records what the engines ask of them, one
// line per call, and installs itself while it lives.
class RecordingUpdateHost : public UpdateHost
{
public:
    RecordingUpdateHost();
    ~RecordingUpdateHost() override;

    void SoftwareUpdateProgress(qint32 value, qint32 maximum, bool busy, const QString &message) override;
    void OpenUpdateWindow(const UpdateOffer &offer) override;
    void ActivateApplication() override { calls.append(QStringLiteral("activate")); }
    void PerformAlmostQuit() override { calls.append(QStringLiteral("almostquit")); }
    void showAlert(const QString &text) override { alerts.append(text); }

    // "progress:<value>/<maximum>:<busy 0/1>:<message>", "window:<version>",
    // "activate", "almostquit".
    QStringList calls;
    QList<UpdateOffer> offers;
    // The message boxes, in order.
    QStringList alerts;

private:
    UpdateHost *m_previous;
};

class RecordingNoticeHost : public WebNoticeHost
{
public:
    bool IsNoticeOpen(qint32 id) override { return open.contains(id); }
    void ShowNotice(qint32 id, const QString &html) override
    {
        open.append(id);
        pages.append(html);
    }
    QList<qint32> open;
    QStringList pages;
};

class RecordingDownloadHost : public PackageDownloadHost
{
public:
    void DownloadProgress(qint64 received, qint64 total) override { progress.append({received, total}); }
    void DownloadRefused(const QString &header, const QString &explanation) override
    {
        refusals.append(header + QStringLiteral(" / ") + explanation);
    }
    void DownloadVerified(const QString &version, const FolderItem &package) override
    {
        verified.append(version);
        packages.append(package);
    }
    bool ended() const { return !refusals.isEmpty() || !verified.isEmpty(); }

    QList<QPair<qint64, qint64>> progress;
    QStringList refusals;
    QStringList verified;
    QList<FolderItem> packages;
};

// A fresh preference domain with the program's defaults, for every test.
void resetPreferences();

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "update/core/PackageDownloadHost.h"
#include "update/core/PackageDownloader.h"
#include "update/core/UpdateHost.h"
#include "update/core/WebNoticeHost.h"
#include "update/wndUpdateDownload.h"

#include <QPointer>

#include <functional>

// The windows of software update and web notices as the engines see them:
// the update window for an offer, the notice windows, the downloader's
// progress and hand-over windows and its refusals. One for the program;
// start-up installs it.
class UpdateInterfaceHost : public UpdateHost, public WebNoticeHost, public PackageDownloadHost
{
public:
    static UpdateInterfaceHost &instance();

    // Makes it the engines' host; performAlmostQuit closes every window and
    // saves the preferences before an updater relaunches the program.
    void install(std::function<void()> performAlmostQuit);

    // UpdateHost
    void SoftwareUpdateProgress(qint32 value, qint32 maximum, bool busy, const QString &message) override;
    void OpenUpdateWindow(const UpdateOffer &offer) override;
    void ActivateApplication() override;
    void PerformAlmostQuit() override;
    void showAlert(const QString &text) override;

    // WebNoticeHost
    bool IsNoticeOpen(qint32 id) override;
    void ShowNotice(qint32 id, const QString &html) override;

    // "Download" of an update window: an empty address opens the maker's
    // home page; any other starts the package download, or brings the
    // running one's window forward. One download at a time.
    void download(const QString &url, const QString &version);
    PackageDownloader &downloader();
    // The progress window of the running download, or nullptr.
    wndUpdateDownload *progressWindow() const { return m_progress; }

    // PackageDownloadHost
    void DownloadProgress(qint64 bytesReceived, qint64 totalBytes) override;
    void DownloadRefused(const QString &header, const QString &explanation) override;
    void DownloadVerified(const QString &version, const FolderItem &package) override;

private:
    UpdateInterfaceHost() = default;
    void closeProgressWindow();

    std::function<void()> m_performAlmostQuit;
    QPointer<PackageDownloader> m_downloader;
    QPointer<wndUpdateDownload> m_progress;
};

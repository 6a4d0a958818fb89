// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filesystem/FolderItem.h"

#include <QString>

// The downloader's windows: its progress window, its refusals and the
// window that hands the verified package over. Main thread only.
class PackageDownloadHost
{
public:
    virtual ~PackageDownloadHost() = default;
    // totalBytes is 0 while the length is unknown.
    virtual void DownloadProgress(qint64 bytesReceived, qint64 totalBytes) = 0;
    // The download ended without a package: a message box with the header
    // and the explanation. Nothing of the download is left on disk.
    virtual void DownloadRefused(const QString &header, const QString &explanation) = 0;
    // The package is verified and saved under its final name.
    virtual void DownloadVerified(const QString &version, const FolderItem &package) = 0;
};

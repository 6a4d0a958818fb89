// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FolderItem.h"

#include <QObject>
#include <QString>

class HTTPSocketTVX;
class PackageDownloadHost;

// Downloads an update package and keeps it only when its signature holds:
//   1. the signature, at the package's address with ".sig" appended to its
//      path: exactly 64 bytes, the raw Ed25519 signature of the package;
//   2. the package, into a temporary file of mode 0600 in the user's
//      download folder;
//   3. the file checked against PackageSignature::publicKey() before
//      anything opens it; then it takes the last segment of the final
//      address as its name (cleaned, with " 2", " 3"... before the extension
//      rather than replacing a file).
// Every refusal deletes what was written and tells the host why; Cancel
// deletes it too and tells nobody. One download at a time.
class PackageDownloader : public QObject
{
    Q_OBJECT

public:
    explicit PackageDownloader(PackageDownloadHost *host, QObject *parent = nullptr);
    ~PackageDownloader() override;

    // Starts a download of the version's package; does nothing while one runs.
    void start(const QString &url, const QString &version);
    void cancel();
    bool isRunning() const { return m_running; }

    // The folder packages go to: the user's download folder, made when missing.
    static QString downloadFolder();
    // The name a package of the final address is saved under in the folder.
    static QString packageName(const QString &finalUrl, const QString &folder);

    static QString kLocal_NotVerified();
    static QString kLocal_NoSignature();
    static QString kLocal_BadSignature();
    static QString kLocal_NotDownloaded();
    static QString kLocalDyn_ErrorCode();
    static QString kLocalDyn_ServerStatus();
    static QString kLocal_NotAWebAddress();
    static QString kLocal_NotSaved();

private:
    void signatureReceived(qint32 status, const QByteArray &content);
    void packageReceived(const QString &finalUrl, qint32 status);
    void failed(qint32 code);
    void refuse(const QString &header, const QString &explanation);
    void finish();

    PackageDownloadHost *m_host;
    HTTPSocketTVX *m_socket;
    QString m_url;
    QString m_version;
    QByteArray m_signature;
    QString m_partialFile;
    bool m_running = false;
};

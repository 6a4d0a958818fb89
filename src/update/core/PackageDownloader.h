// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/StaleFiles.h"
#include "platform/filesystem/FolderItem.h"
#include "update/core/ReleaseStatement.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class HTTPSocketTVX;
class PackageDownloadHost;

// Downloads an update package and keeps it only when the release's signed
// statement (ReleaseStatement) vouches for it:
//   0. before anything is fetched: the address must be https, and the
//      version offered newer than the running program;
//   1. the statement, at the package's address with ".statement" appended
//      to its path, and its signature, with ".statement.sig": exactly 64
//      bytes, the raw Ed25519 signature of the statement's exact bytes
//      under PackageSignature::publicKey();
//   2. the statement's version must be newer than the running program and
//      the same as the version offered;
//   3. the package, into a temporary file of mode 0600 in the user's
//      download folder, at most kLargestPackage bytes;
//   4. the last segment of the final address (after redirects) must be the
//      statement's file name and the file's SHA-256 the statement's, before
//      anything opens the file; then it takes that name in the folder
//      (cleaned, with " 2", " 3"... before the extension rather than
//      replacing a file).
// Each answer is capped while it arrives: the statement at its largest size,
// the signature at its 64 bytes, the package as above; a larger one, or one
// announced larger, is refused as it comes, with the socket's reason.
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
    // A generous bound on a package: beyond it the download is refused, and
    // an announced length (Content-Length) beyond it is refused before
    // anything is written.
    static constexpr qint64 kLargestPackage = qint64(1) << 30;
    // The package's deadline, however steadily its bytes come: this, plus
    // its announced size (kLargestPackage while none is announced) at
    // kSlowLinkBytesPerSecond, a slow but honest link. The statement and its
    // signature keep the socket's own.
    static constexpr std::chrono::milliseconds kPackageDeadline{600'000};
    static constexpr qint64 kSlowLinkBytesPerSecond = 32 * 1024;
    // Where a download killed with the program leaves its hidden partial
    // file, for the start-up's removal of stale files; makes no folder.
    static StaleFiles::Place stalePlace();
    // The name a package of the final address is saved under in the folder.
    static QString packageName(const QString &finalUrl, const QString &folder);

    static QString kLocal_NotVerified();
    static QString kLocal_NoSignature();
    static QString kLocal_BadSignature();
    static QString kLocal_NotDownloaded();
    static QString kLocalDyn_ServerStatus();
    static QString kLocal_NotAWebAddress();
    static QString kLocal_NotSaved();
    static QString kLocal_NotSecure();
    static QString kLocalDyn_NotNewer();
    static QString kLocalDyn_OtherVersion();
    static QString kLocalDyn_OtherFile();

private:
    enum class Stage { Statement, StatementSignature, Package };

    void pageReceived(qint32 status, const QByteArray &content);
    void statementReceived(qint32 status, const QByteArray &content);
    void statementSignatureReceived(qint32 status, const QByteArray &signature);
    QString fileAddress(const QString &suffix) const;
    void packageReceived(const QString &finalUrl, qint32 status);
    void failed(qint32 code);
    void refuse(const QString &header, const QString &explanation);
    void finish();

    PackageDownloadHost *m_host;
    HTTPSocketTVX *m_socket;
    QString m_url;
    QString m_version;
    Stage m_stage = Stage::Statement;
    QByteArray m_statementText;
    std::optional<ReleaseStatement> m_statement;
    QString m_partialFile;
    bool m_running = false;
};

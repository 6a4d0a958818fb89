// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/core/PackageDownloader.h"

#include "core/GlobalLocalization.h"
#include "files/FilePaths.h"
#include "update/core/HTTPSocketTVX.h"
#include "update/core/PackageDownloadHost.h"
#include "update/core/PackageSignature.h"
#include "update/core/ServiceAddresses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

namespace {

bool isSuccess(qint32 status)
{
    return status >= 200 && status < 300;
}

// "name.ext" -> ("name", ".ext"); archives keep ".tar.xz" whole, and a
// name that only starts with a dot has no extension.
std::pair<QString, QString> splitExtension(const QString &name)
{
    static const QRegularExpression extensionPattern(QStringLiteral("(\\.tar)?\\.[^.]+$"));
    const QRegularExpressionMatch match = extensionPattern.match(name);
    if (!match.hasMatch() || match.capturedStart() == 0)
        return {name, QString()};
    return {name.left(match.capturedStart()), match.captured()};
}

// The last segment of the address's path, its escapes decoded only now, so
// an escaped "/" stays inside the name.
QString lastSegment(const QString &address)
{
    const QString path = QUrl(address).path(QUrl::FullyEncoded);
    return QUrl::fromPercentEncoding(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toLatin1());
}

} // namespace

PackageDownloader::PackageDownloader(PackageDownloadHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_socket(new HTTPSocketTVX(this))
{
    connect(m_socket, &HTTPSocket::PageReceived, this,
            [this](const QString &, qint32 status, const HTTPHeaders &, const QByteArray &content) {
                signatureReceived(status, content);
            });
    connect(m_socket, &HTTPSocket::DownloadComplete, this,
            [this](const QString &url, qint32 status, const HTTPHeaders &, const FolderItem &) {
                packageReceived(url, status);
            });
    connect(m_socket, &HTTPSocket::ReceiveProgress, this, [this](qint64 received, qint64 total, const QByteArray &) {
        if (!m_partialFile.isEmpty() && m_host)
            m_host->DownloadProgress(received, total);
    });
    connect(m_socket, &HTTPSocket::Error, this, &PackageDownloader::failed);
}

PackageDownloader::~PackageDownloader()
{
    cancel();
}

QString PackageDownloader::kLocal_NotVerified() { return QStringLiteral("The update could not be verified."); }
QString PackageDownloader::kLocal_NoSignature()
{
    return QStringLiteral("No valid signature was found for this download, so nothing was kept. Please try again later "
                          "or download Quillmarsh from our web site.");
}
QString PackageDownloader::kLocal_BadSignature()
{
    return QStringLiteral("The downloaded file is not signed by Tavrel Software, Inc. It has been deleted.");
}
QString PackageDownloader::kLocal_NotDownloaded() { return QStringLiteral("The update could not be downloaded."); }
QString PackageDownloader::kLocalDyn_ErrorCode() { return QStringLiteral("Error Code: ^0"); }
QString PackageDownloader::kLocalDyn_ServerStatus() { return QStringLiteral("The server answered with status ^0."); }
QString PackageDownloader::kLocal_NotAWebAddress() { return QStringLiteral("The download address is not a web address."); }
QString PackageDownloader::kLocal_NotSaved() { return QStringLiteral("The update could not be saved."); }

QString PackageDownloader::downloadFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    QDir().mkpath(folder);
    return folder;
}

QString PackageDownloader::packageName(const QString &finalUrl, const QString &folder)
{
    QString name = FolderItemExtension::CleanFileName(lastSegment(finalUrl)).trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("Quillmarsh update");
    const QDir dir(folder);
    if (!QFileInfo::exists(dir.filePath(name)))
        return name;
    const auto [base, extension] = splitExtension(name);
    for (int number = 2;; ++number) {
        const QString candidate = base + QLatin1Char(' ') + QString::number(number) + extension;
        if (!QFileInfo::exists(dir.filePath(candidate)))
            return candidate;
    }
}

void PackageDownloader::start(const QString &url, const QString &version)
{
    if (m_running)
        return;
    m_url = url.trimmed();
    m_version = version;
    m_signature.clear();
    if (!ServiceAddresses::isWebAddress(m_url)) {
        refuse(kLocal_NotDownloaded(), kLocal_NotAWebAddress());
        return;
    }
    m_running = true;
    QUrl signatureUrl(m_url);
    signatureUrl.setPath(signatureUrl.path() + QStringLiteral(".sig"));
    m_socket->Get(signatureUrl.toString());
}

void PackageDownloader::signatureReceived(qint32 status, const QByteArray &content)
{
    if (!isSuccess(status) || content.size() != PackageSignature::kSignatureSize) {
        refuse(kLocal_NotVerified(), kLocal_NoSignature());
        return;
    }
    m_signature = content;
    QTemporaryFile partial(QDir(downloadFolder()).filePath(QStringLiteral(".quillmarsh-download-XXXXXX")));
    // QTemporaryFile makes the file readable by its owner alone.
    partial.setAutoRemove(false);
    if (!partial.open()) {
        refuse(kLocal_NotSaved(), partial.errorString());
        return;
    }
    m_partialFile = partial.fileName();
    partial.close();
    m_socket->Get(m_url, FolderItem(m_partialFile));
}

void PackageDownloader::packageReceived(const QString &finalUrl, qint32 status)
{
    if (!isSuccess(status)) {
        refuse(kLocal_NotDownloaded(), GlobalLocalization::LocalizeTVX(kLocalDyn_ServerStatus(), {QString::number(status)}));
        return;
    }
    if (!PackageSignature::verifyFile(m_partialFile, m_signature, PackageSignature::publicKey())) {
        refuse(kLocal_NotVerified(), kLocal_BadSignature());
        return;
    }
    const QString folder = QFileInfo(m_partialFile).absolutePath();
    QFile partial(m_partialFile);
    // A name taken between the look and the rename is looked for again:
    // rename never replaces a file.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString target = QDir(folder).filePath(packageName(finalUrl, folder));
        if (partial.rename(target)) {
            m_partialFile.clear();
            finish();
            if (m_host)
                m_host->DownloadVerified(m_version, FolderItem(target));
            return;
        }
        if (!QFileInfo::exists(target))
            break;
    }
    refuse(kLocal_NotSaved(), partial.errorString());
}

void PackageDownloader::failed(qint32 code)
{
    if (!m_socket->LastFileError().isEmpty())
        refuse(kLocal_NotSaved(), m_socket->LastFileError());
    else
        refuse(kLocal_NotDownloaded(), GlobalLocalization::LocalizeTVX(kLocalDyn_ErrorCode(), {QString::number(code)}));
}

void PackageDownloader::refuse(const QString &header, const QString &explanation)
{
    finish();
    if (m_host)
        m_host->DownloadRefused(header, explanation);
}

void PackageDownloader::cancel()
{
    finish();
}

void PackageDownloader::finish()
{
    m_socket->Disconnect();
    if (!m_partialFile.isEmpty()) {
        QFile::remove(m_partialFile);
        m_partialFile.clear();
    }
    m_running = false;
}

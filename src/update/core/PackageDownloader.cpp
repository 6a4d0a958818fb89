// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/core/PackageDownloader.h"

#include "core/GlobalLocalization.h"
#include "platform/filesystem/FilePaths.h"
#include "platform/filesystem/TemporaryNames.h"
#include "update/core/PackageDownloadHost.h"
#include "update/core/PackageSignature.h"
#include "web/HTTPSocketTVX.h"
#include "web/ServiceAddresses.h"

#include <QCryptographicHash>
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
    // Any 2xx status counts as success; every other status counts as a failure here.
    return status >= 200 && status < 300;
}

// "name.ext" -> ("name", ".ext"); archives keep ".tar.xz" whole, and a
// name that only starts with a dot has no extension.
std::pair<QString, QString> splitExtension(const QString &name)
{
    // Examples: "app-1.2.tar.xz" gives ("app-1.2", ".tar.xz"), and "notes.txt" gives ("notes",
    // ".txt"). ".profile" matches at position 0, so it keeps no extension. "README" has no match
    // at all.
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
    // The path is searched for "/" while still fully encoded, so "a%2Fb.zip" becomes "a/b.zip"
    // only after decoding. With no "/", lastIndexOf gives -1 and the whole path is kept.
    const QString path = QUrl(address).path(QUrl::FullyEncoded);
    return QUrl::fromPercentEncoding(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toLatin1());
}

} // namespace

PackageDownloader::PackageDownloader(PackageDownloadHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_socket(new HTTPSocketTVX(this))
{
    // The socket's signals are routed by kind: pages go to pageReceived, the finished file
    // download to packageReceived, errors to failed.
    connect(m_socket, &HTTPSocket::PageReceived, this,
            [this](const QString &, qint32 status, const HTTPHeaders &, const QByteArray &content) {
                pageReceived(status, content);
            });
    connect(m_socket, &HTTPSocket::DownloadComplete, this,
            [this](const QString &url, qint32 status, const HTTPHeaders &, const FolderItem &) {
                packageReceived(url, status);
            });
    connect(m_socket, &HTTPSocket::ReceiveProgress, this, [this](qint64 received, qint64 total, const QByteArray &) {
        // Progress is passed on only while a partial file exists, which is the package stage; the
        // statement fetches report nothing.
        if (!m_partialFile.isEmpty() && m_host)
            m_host->DownloadProgress(received, total);
    });
    connect(m_socket, &HTTPSocket::Error, this, &PackageDownloader::failed);
}

PackageDownloader::~PackageDownloader()
{
    // Destroying the downloader disconnects the socket and deletes any partial file.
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
QString PackageDownloader::kLocalDyn_ServerStatus() { return QStringLiteral("The server answered with status ^0."); }
QString PackageDownloader::kLocal_NotAWebAddress() { return QStringLiteral("The download address is not a web address."); }
QString PackageDownloader::kLocal_NotSaved() { return QStringLiteral("The update could not be saved."); }
QString PackageDownloader::kLocal_NotSecure()
{
    return QStringLiteral("The download address does not use a secure connection (https).");
}
QString PackageDownloader::kLocalDyn_NotNewer()
{
    return QStringLiteral("Version ^0 is not newer than this copy of Quillmarsh (^1), so nothing was kept.");
}
QString PackageDownloader::kLocalDyn_OtherVersion()
{
    return QStringLiteral("The signed release is version ^0, not version ^1 as offered, so nothing was kept.");
}
QString PackageDownloader::kLocalDyn_OtherFile()
{
    return QStringLiteral("The signature is for \u201C^0\u201D, not for the downloaded file \u201C^1\u201D. "
                          "It has been deleted.");
}

namespace {

// Partial downloads carry this dot-led prefix, and stalePlace() matches it to find leftover files.
const QString kPartialPrefix = QStringLiteral(".quillmarsh-download-");

QString downloadLocation()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // When the platform names no download folder, the home folder is used instead.
    return folder.isEmpty() ? QDir::homePath() : folder;
}

} // namespace

QString PackageDownloader::downloadFolder()
{
    const QString folder = downloadLocation();
    // mkpath runs on every call, so a download folder that was deleted is made again.
    QDir().mkpath(folder);
    return folder;
}

StaleFiles::Place PackageDownloader::stalePlace()
{
    // Unlike downloadFolder(), this does not create the folder.
    return {downloadLocation(), QRegularExpression(TemporaryNames::qtNamePattern(kPartialPrefix))};
}

QString PackageDownloader::packageName(const QString &finalUrl, const QString &folder)
{
    // The name comes from the final address after any redirect, cleaned for the file system. An
    // empty name, ".", or ".." is replaced by a fixed name.
    QString name = FolderItemExtension::CleanFileName(lastSegment(finalUrl)).trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("Quillmarsh update");
    const QDir dir(folder);
    if (!QFileInfo::exists(dir.filePath(name)))
        return name;
    const auto [base, extension] = splitExtension(name);
    // If "app.tar.xz" exists, the loop tries "app 2.tar.xz", then "app 3.tar.xz", and so on until
    // a name is free. It has no upper bound.
    for (int number = 2;; ++number) {
        const QString candidate = base + QLatin1Char(' ') + QString::number(number) + extension;
        if (!QFileInfo::exists(dir.filePath(candidate)))
            return candidate;
    }
}

void PackageDownloader::start(const QString &url, const QString &version)
{
    // A second start while one is running is ignored, without any refusal.
    if (m_running)
        return;
    // State from an earlier run is cleared before the checks, so an early refusal leaves nothing
    // behind.
    m_url = url.trimmed();
    m_version = version.trimmed();
    m_statementText.clear();
    m_statement.reset();
    // Three checks run before any network traffic, each refusing through the host. The address
    // must be a web address, it must use https, and the offered version must be newer than the
    // running one.
    if (!ServiceAddresses::isWebAddress(m_url)) {
        refuse(kLocal_NotDownloaded(), kLocal_NotAWebAddress());
        return;
    }
    // Over plain http anyone on the way could hand over another package.
    if (QUrl(m_url).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
        refuse(kLocal_NotDownloaded(), kLocal_NotSecure());
        return;
    }
    if (!ReleaseVersion::isNewer(m_version, ReleaseVersion::running())) {
        refuse(kLocal_NotDownloaded(),
               GlobalLocalization::LocalizeTVX(kLocalDyn_NotNewer(), {m_version, ReleaseVersion::running()}));
        return;
    }
    m_running = true;
    m_stage = Stage::Statement;
    // The statement is fetched first, capped at ReleaseStatement::kMaximumSize. Its address is the
    // package's with ".statement" appended to the path.
    m_socket->setAnswerLimit(ReleaseStatement::kMaximumSize);
    m_socket->setAnswerDeadline(HTTPSocket::kDefaultAnswerDeadline);
    m_socket->Get(fileAddress(QStringLiteral(".statement")));
}

QString PackageDownloader::fileAddress(const QString &suffix) const
{
    QUrl address(m_url);
    address.setPath(address.path() + suffix);
    return address.toString();
}

void PackageDownloader::pageReceived(qint32 status, const QByteArray &content)
{
    // Pages that arrive in any other stage are ignored; the package itself comes through
    // DownloadComplete.
    if (m_stage == Stage::Statement)
        statementReceived(status, content);
    else if (m_stage == Stage::StatementSignature)
        statementSignatureReceived(status, content);
}

void PackageDownloader::statementReceived(qint32 status, const QByteArray &content)
{
    // The answer's cap keeps a longer statement from arriving at all.
    if (!isSuccess(status) || content.isEmpty()) {
        refuse(kLocal_NotVerified(), kLocal_NoSignature());
        return;
    }
    // The raw bytes are kept so the signature is checked against exactly what was received.
    m_statementText = content;
    m_stage = Stage::StatementSignature;
    // Only the size cap changes for the signature; the deadline set in start() stays.
    m_socket->setAnswerLimit(PackageSignature::kSignatureSize);
    m_socket->Get(fileAddress(QStringLiteral(".statement.sig")));
}

void PackageDownloader::statementSignatureReceived(qint32 status, const QByteArray &signature)
{
    // The statement is parsed only after its signature verifies against
    // PackageSignature::publicKey().
    if (!isSuccess(status) || !PackageSignature::verify(m_statementText, signature, PackageSignature::publicKey())) {
        refuse(kLocal_NotVerified(), kLocal_NoSignature());
        return;
    }
    m_statement = ReleaseStatement::parse(m_statementText);
    if (!m_statement) {
        refuse(kLocal_NotVerified(), kLocal_NoSignature());
        return;
    }
    // A genuine older release, offered as the new one, is still a downgrade.
    if (!ReleaseVersion::isNewer(m_statement->version, ReleaseVersion::running())) {
        const QString running = ReleaseVersion::running();
        refuse(kLocal_NotVerified(),
               GlobalLocalization::LocalizeTVX(kLocalDyn_NotNewer(), {m_statement->version, running}));
        return;
    }
    // The signed version must equal the offered one, as ReleaseVersion::compare judges it. Being
    // newer is not enough.
    if (ReleaseVersion::compare(m_statement->version, m_version) != 0) {
        refuse(kLocal_NotVerified(),
               GlobalLocalization::LocalizeTVX(kLocalDyn_OtherVersion(), {m_statement->version, m_version}));
        return;
    }
    // The partial file sits in the download folder, so the final rename stays within one folder.
    QTemporaryFile partial(TemporaryNames::qtTemplate(QDir(downloadFolder()).filePath(kPartialPrefix)));
    // QTemporaryFile makes the file readable by its owner alone.
    partial.setAutoRemove(false);
    if (!partial.open()) {
        refuse(kLocal_NotSaved(), partial.errorString());
        return;
    }
    // From here m_partialFile is non-empty, which turns on the progress reports and the clean-up
    // in finish().
    m_partialFile = partial.fileName();
    partial.close();
    m_stage = Stage::Package;
    m_socket->setAnswerLimit(kLargestPackage);
    // The package fetch gets its own size cap and a deadline that also takes a bytes-per-second
    // rate.
    m_socket->setAnswerDeadline(kPackageDeadline, kSlowLinkBytesPerSecond);
    m_socket->Get(m_url, FolderItem(m_partialFile));
}

void PackageDownloader::packageReceived(const QString &finalUrl, qint32 status)
{
    // A completion outside the package stage, or one after finish() has reset the statement, is
    // ignored.
    if (m_stage != Stage::Package || !m_statement)
        return;
    if (!isSuccess(status)) {
        refuse(kLocal_NotDownloaded(), GlobalLocalization::LocalizeTVX(kLocalDyn_ServerStatus(), {QString::number(status)}));
        return;
    }
    // The file name must match the signed package name exactly, taken from the final address after
    // any redirect.
    const QString name = lastSegment(finalUrl);
    if (name != m_statement->package) {
        refuse(kLocal_NotVerified(),
               GlobalLocalization::LocalizeTVX(kLocalDyn_OtherFile(), {m_statement->package, name}));
        return;
    }
    QFile partial(m_partialFile);
    QCryptographicHash sha256(QCryptographicHash::Sha256);
    // The whole file is hashed from disk. A failure to open or read it is reported as a save
    // failure.
    if (!partial.open(QIODevice::ReadOnly) || !sha256.addData(&partial)) {
        refuse(kLocal_NotSaved(), partial.errorString());
        return;
    }
    partial.close();
    // On a hash mismatch, refuse() deletes the file through finish().
    if (sha256.result() != m_statement->sha256) {
        refuse(kLocal_NotVerified(), kLocal_BadSignature());
        return;
    }
    const QString folder = QFileInfo(m_partialFile).absolutePath();
    // A name taken between the look and the rename is looked for again:
    // rename never replaces a file.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString target = QDir(folder).filePath(packageName(finalUrl, folder));
        if (partial.rename(target)) {
            // The partial name is cleared before finish(), so finish() does not delete the renamed
            // package.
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
    // A file error from the socket is reported in place of the network code.
    if (!m_socket->LastFileError().isEmpty())
        refuse(kLocal_NotSaved(), m_socket->LastFileError());
    else
        refuse(kLocal_NotDownloaded(), m_socket->errorCodeText(code));
}

void PackageDownloader::refuse(const QString &header, const QString &explanation)
{
    // Clean-up runs before the host is told, so when the box appears the partial file is gone and
    // m_running is false.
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
    // finish() is shared by cancel(), refuse(), the success path and the destructor, and it also
    // runs when no download is active.
    m_socket->Disconnect();
    if (!m_partialFile.isEmpty()) {
        QFile::remove(m_partialFile);
        m_partialFile.clear();
    }
    m_statementText.clear();
    m_statement.reset();
    // Clearing m_running last lets start() take a new download.
    m_running = false;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/TempFiles.h"

#include "core/GlobalMethods.h"
#include "files/FileErrors.h"
#include "files/FilePaths.h"
#include "files/PosixFiles.h"
#include "platform/system/DebugLog.h"
#include "platform/system/PlainAlert.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int RandomPartLength = 20;
const QString EOL = QStringLiteral("\n");

// Before start-up has made the shared generator, Qt's own temporary-file
// namer supplies the random part. Its letters are folded to lower case to
// keep every name within a-z and 0-9; the exclusive creation below makes up
// for the smaller choice. When the folder refuses Qt's file, a random
// identifier stands in, so the creation that follows reports the reason.
QString fallbackRandomPart(const FolderItem &folder)
{
    QTemporaryFile file(folder.path() + QLatin1Char('/') + QString(RandomPartLength, QLatin1Char('X')));
    if (file.open())
        return QFileInfo(file.fileName()).fileName().toLower();
    return QUuid::createUuid().toString(QUuid::Id128).left(RandomPartLength);
}

QString randomPart(const FolderItem &folder)
{
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    FWRandom *random = GlobalMethods::MasterRandom();
    if (!random)
        return fallbackRandomPart(folder);
    QString part;
    part.reserve(RandomPartLength);
    for (int i = 0; i < RandomPartLength; ++i)
        part += QLatin1Char(alphabet[random->InRange(0, 35)]);
    return part;
}

struct CreatedFile
{
    FolderItem item;
    int descriptor = -1;
    int errorNumber = 0;
};

// Makes a file of a fresh temporary name in folder. O_EXCL makes taking the
// name and creating the file one step, so no other process can slip a file
// or a link in between.
CreatedFile createUniqueFile(const FolderItem &folder, const QString &extension, mode_t mode)
{
    for (;;) {
        QString name = QLatin1String("TVXTemp-") + randomPart(folder);
        if (!extension.isEmpty())
            name = FolderItemExtension::FileNameWithNewExtension(name, extension);
        const FolderItem candidate = folder.child(name);
        if (candidate.isNull())
            return {{}, -1, EINVAL};
        const int descriptor =
            ::open(QFile::encodeName(candidate.path()).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descriptor >= 0)
            return {candidate, descriptor, 0};
        if (errno != EEXIST)
            return {{}, -1, errno};
    }
}

void report(bool quiet, const QString &text)
{
    if (quiet)
        DebugLog::write(text);
    else
        PlainAlert::show(text);
}

QString errorText(int errorNumber)
{
    return FolderItemExtension::RetrieveFolderItemErrMsg(FolderItemExtension::FrameworkErrorCodeFromErrno(errorNumber),
                                                         false);
}

QString unixPath(const FolderItem &item) { return FolderItemExtension::UnixPathTVX(item, false); }

QString oldFileNotReplacedText(int errorNumber, const FolderItem &destination)
{
    return QLatin1String("Failed to delete pre-existing destination file.") + EOL + EOL + errorText(errorNumber) + EOL
        + EOL + unixPath(destination);
}

QString notCopiedText(int errorNumber, const FolderItem &tempFile, const FolderItem &destination)
{
    return QLatin1String("Failed to copy temporary file to destination file.") + EOL + EOL + errorText(errorNumber)
        + EOL + EOL + QLatin1String("From: ") + unixPath(tempFile) + EOL + QLatin1String("To: ")
        + unixPath(destination);
}

// Copies the file at sourcePath into the open target and flushes it to the
// disk, so the rename that follows never puts an incomplete file in place
// after a crash. Answers 0 or the errno of the failure.
int copyContent(const QString &sourcePath, int target)
{
    const int source = ::open(QFile::encodeName(sourcePath).constData(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return errno;
    char buffer[64 * 1024];
    int result = 0;
    for (;;) {
        const ssize_t got = ::read(source, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            result = errno;
        else if (got > 0)
            result = PosixFiles::writeAll(target, buffer, got);
        else if (::fsync(target) != 0)
            result = errno;
        if (got <= 0 || result != 0)
            break;
    }
    ::close(source);
    return result;
}

// What the old file had; the outcome is not looked at, as the user may lack
// the right to give a file away or to a group.
void restoreAttributes(int descriptor, const struct stat &old)
{
    if (::fchown(descriptor, uid_t(-1), old.st_gid) != 0) {
    }
    if (::fchown(descriptor, old.st_uid, gid_t(-1)) != 0) {
    }
    // Last, since a change of owner clears the set-id bits.
    if (::fchmod(descriptor, old.st_mode & 07777) != 0) {
    }
}

} // namespace

namespace FolderItemExtension {

FolderItem GetTempFolderItemTVX(bool create, const QString &extension, const FolderItem &folder)
{
    // The name is taken by creating the file whether or not the caller asked
    // for it: a writer truncates it, and nobody can take the name meanwhile.
    Q_UNUSED(create);
    const FolderItem place = folder ? folder : FolderItem(QDir::tempPath());
    if (place.isNull() || !place.exists() || !place.isFolder())
        return {};
    const CreatedFile created = createUniqueFile(place, extension, S_IRUSR | S_IWUSR);
    if (created.descriptor < 0)
        return {};
    if (::close(created.descriptor) != 0) {
        QFile::remove(created.item.path());
        return {};
    }
    return created.item;
}

bool ApplyTempFile(FolderItem &tempFile, FolderItem &destination, bool quiet)
{
    if (destination.isNull()) {
        report(quiet, QStringLiteral("The destination location could not be found."));
        return false;
    }
    if (tempFile.isNull()) {
        report(quiet, QStringLiteral("The source file could not be found."));
        return false;
    }

    struct stat old = {};
    const bool hadOld = ::stat(QFile::encodeName(destination.path()).constData(), &old) == 0;
    const FolderItem folder = destination.parent();
    // A file that replaces nothing gets the permissions any new file gets.
    const mode_t mode = hadOld ? mode_t(S_IRUSR | S_IWUSR) : mode_t(0666);
    const CreatedFile sibling = createUniqueFile(folder, QString(), mode);
    if (sibling.descriptor < 0) {
        report(quiet, hadOld ? oldFileNotReplacedText(sibling.errorNumber, destination)
                             : notCopiedText(sibling.errorNumber, tempFile, destination));
        return false;
    }

    int failure = copyContent(tempFile.path(), sibling.descriptor);
    if (failure == 0 && hadOld)
        restoreAttributes(sibling.descriptor, old);
    if (::close(sibling.descriptor) != 0 && failure == 0)
        failure = errno;
    if (failure != 0) {
        QFile::remove(sibling.item.path());
        report(quiet, notCopiedText(failure, tempFile, destination));
        return false;
    }

    if (::rename(QFile::encodeName(sibling.item.path()).constData(),
                 QFile::encodeName(destination.path()).constData())
        != 0) {
        failure = errno;
        QFile::remove(sibling.item.path());
        report(quiet, hadOld ? oldFileNotReplacedText(failure, destination)
                             : notCopiedText(failure, tempFile, destination));
        return false;
    }

    // The document is saved; a temporary file left behind is only noted.
    if (::unlink(QFile::encodeName(tempFile.path()).constData()) != 0) {
        DebugLog::write(QLatin1String("Failed to delete temp file: ")
                        + QString::number(FrameworkErrorCodeFromErrno(errno)) + QLatin1Char('(')
                        + unixPath(tempFile) + QLatin1Char(')'));
    }
    destination = folder.child(destination.name());
    return true;
}

} // namespace FolderItemExtension

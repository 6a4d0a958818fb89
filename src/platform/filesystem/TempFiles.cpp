// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filesystem/TempFiles.h"

#include "platform/filesystem/FileErrors.h"
#include "platform/filesystem/FilePaths.h"
#include "platform/filesystem/PosixFiles.h"
#include "platform/filesystem/TemporaryNames.h"
#include "platform/system/DebugLog.h"
#include "platform/system/FWRandom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype NamePartLength = 20;
const QString EOL = QStringLiteral("\n");

// Before start-up has made the shared generator, Qt's own temporary-file
// namer supplies the random characters. Its letters are folded to lower case
// to keep every name within a-z and 0-9; the exclusive creation below makes
// up for the smaller choice. When the folder refuses Qt's file, a random
// identifier stands in, so the creation that follows reports the reason.
QString fallbackRandomPart(const FolderItem &folder, qsizetype length)
{
    // Qt takes six placeholders at the least.
    QTemporaryFile file(folder.path() + QLatin1Char('/') + QString(std::max<qsizetype>(length, 6), QLatin1Char('X')));
    if (file.open())
        return QFileInfo(file.fileName()).fileName().toLower().right(length);
    return QUuid::createUuid().toString(QUuid::Id128).left(length);
}

// The maker's mark, then random characters up to the name's full length.
QString namePart(const FolderItem &folder)
{
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString part = TemporaryNames::processMark();
    const qsizetype length = NamePartLength - part.size();
    FWRandom *random = FWRandom::shared();
    if (!random)
        return part + fallbackRandomPart(folder, length);
    part.reserve(NamePartLength);
    for (qsizetype i = 0; i < length; ++i)
        part += QLatin1Char(alphabet[random->InRange(0, 35)]);
    return part;
}

struct CreatedFile
{
    // The file; when it could not be made, the name it was to have.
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
        QString name = QLatin1String("TVXTemp-") + namePart(folder);
        if (!extension.isEmpty())
            name = FolderItemExtension::FileNameWithNewExtension(name, extension);
        const FolderItem candidate = folder.child(name);
        if (candidate.isNull())
            return {{}, -1, EINVAL};
        const int descriptor =
            ::open(QFile::encodeName(candidate.path()).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descriptor >= 0)
            return {candidate, descriptor, 0};
        // The name stays with the failure, for a message to tell which
        // file could not be made.
        if (errno != EEXIST)
            return {candidate, -1, errno};
    }
}

// The folder or its disk does not let this user change it.
bool refusesWriting(int errorNumber)
{
    return errorNumber == EACCES || errorNumber == EPERM || errorNumber == EROFS;
}

QString unixPath(const FolderItem &item) { return FolderItemExtension::UnixPathTVX(item, false); }

// The system follows no more links than this in one path; a longer chain
// goes round in a loop.
constexpr int kMostLinksFollowed = 40;

// Where a chain of symbolic links ends: the file a save through them is to
// replace or make, or why it cannot be told.
struct LinkEnd
{
    FolderItem file;
    // The last place reached, for a failure to name.
    QString reached;
    int errorNumber = 0;
};

// A place as a failure names it.
QString shownPath(const QByteArray &path) { return QDir::cleanPath(QFile::decodeName(path)); }

// The end named in its folder's real path, so that the new file is made,
// renamed and synced beside the file it replaces, not beside the link.
LinkEnd inRealFolder(const QByteArray &end)
{
    const qsizetype slash = end.lastIndexOf('/');
    char folder[PATH_MAX];
    if (!::realpath(end.left(slash + 1).constData(), folder))
        return {{}, shownPath(end), errno};
    return {FolderItem(QFile::decodeName(folder)).child(QFile::decodeName(end.mid(slash + 1))), shownPath(end), 0};
}

// The links are read one at a time rather than by realpath, as the file at
// the end may be missing: saving through a dangling link makes it.
LinkEnd linkEnd(const FolderItem &destination)
{
    QByteArray current = QFile::encodeName(destination.path());
    for (int followed = 0; followed <= kMostLinksFollowed; ++followed) {
        struct stat info = {};
        if (::lstat(current.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return followed == 0 ? LinkEnd{destination, destination.path(), 0} : inRealFolder(current);
        char target[PATH_MAX];
        const ssize_t length = ::readlink(current.constData(), target, sizeof target);
        if (length < 0 || size_t(length) >= sizeof target)
            return {{}, shownPath(current), length < 0 ? errno : ENAMETOOLONG};
        // A relative target is read from the folder that holds the link.
        const QByteArray next(target, length);
        current = next.startsWith('/') ? next : current.left(current.lastIndexOf('/') + 1) + next;
    }
    return {{}, shownPath(current), ELOOP};
}

QString linkFailureText(const FolderItem &link, const LinkEnd &end)
{
    // A missing file at the end is made; only a missing folder stops the save.
    const QString reason = end.errorNumber == ENOENT ? QStringLiteral("The folder the link points into does not exist.")
                                                     : FolderItemExtension::FileErrorText(end.errorNumber);
    return QLatin1String("Failed to save through a symbolic link.") + EOL + EOL + reason + EOL + EOL
        + QLatin1String("Link: ") + unixPath(link) + EOL + QLatin1String("Points to: ") + end.reached;
}

// Copies the file at sourcePath into the new file.
void copyContent(const QString &sourcePath, FolderItemExtension::SafeReplacement &target)
{
    const int source = ::open(QFile::encodeName(sourcePath).constData(), O_RDONLY | O_CLOEXEC);
    if (source < 0) {
        target.fail(errno);
        return;
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(source, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            target.fail(errno);
        if (got <= 0 || !target.write(buffer, got))
            break;
    }
    ::close(source);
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

FolderItem GetTempFolderItemTVX(bool create, const QString &extension, const FolderItem &folder, int *errorNumber)
{
    // The name is taken by creating the file whether or not the caller asked
    // for it: a writer truncates it, and nobody can take the name meanwhile.
    Q_UNUSED(create);
    int ignored = 0;
    int &failure = errorNumber ? *errorNumber : ignored;
    failure = 0;
    const FolderItem place = folder ? folder : FolderItem(QDir::tempPath());
    if (place.isNull() || !place.exists()) {
        failure = ENOENT;
        return {};
    }
    if (!place.isFolder()) {
        failure = ENOTDIR;
        return {};
    }
    const CreatedFile created = createUniqueFile(place, extension, S_IRUSR | S_IWUSR);
    if (created.descriptor < 0) {
        failure = created.errorNumber;
        return {};
    }
    if (::close(created.descriptor) != 0) {
        failure = errno;
        QFile::remove(created.item.path());
        return {};
    }
    return created.item;
}

Failure ApplyTempFile(FolderItem &tempFile, FolderItem &destination, NewFileAccess access, bool *folderSynced)
{
    if (destination.isNull())
        return Failure(QStringLiteral("The destination location could not be found."));
    if (tempFile.isNull())
        return Failure(QStringLiteral("The source file could not be found."));
    SafeReplacement replacement(destination, tempFile, access);
    if (!replacement.isOpen())
        return replacement.openFailure();
    copyContent(tempFile.path(), replacement);
    if (Failure failure = replacement.commit(); failure.failed())
        return failure;
    if (folderSynced)
        *folderSynced = replacement.folderSynced();

    // The document is saved; a temporary file left behind is only noted.
    if (::unlink(QFile::encodeName(tempFile.path()).constData()) != 0) {
        DebugLog::write(QLatin1String("Failed to delete temp file: ")
                        + QString::number(FrameworkErrorCodeFromErrno(errno)) + QLatin1Char('(')
                        + unixPath(tempFile) + QLatin1Char(')'));
    }
    destination = destination.parent().child(destination.name());
    return {};
}

SafeReplacement::SafeReplacement(const FolderItem &destination, const FolderItem &source, NewFileAccess access)
    : m_source(source)
{
    // A link stays a link: the file it leads to takes the new content.
    const LinkEnd end = destination ? linkEnd(destination) : LinkEnd{};
    if (end.errorNumber != 0) {
        m_openFailure = Failure(linkFailureText(destination, end));
        return;
    }
    m_destination = end.file;
    if (m_destination.isNull()) {
        m_openFailure = Failure(QStringLiteral("The destination location could not be found."));
        return;
    }
    m_hadOld = ::stat(QFile::encodeName(m_destination.path()).constData(), &m_old) == 0;
    // Private until it has the old file's permissions; a new file holding a
    // secret stays so.
    const bool ownerOnly = m_hadOld || access == NewFileAccess::OwnerOnly;
    const mode_t mode = ownerOnly ? mode_t(S_IRUSR | S_IWUSR) : mode_t(0666);
    const CreatedFile created = createUniqueFile(m_destination.parent(), QString(), mode);
    m_newFile = created.item;
    m_descriptor = created.descriptor;
    if (m_descriptor < 0)
        // A folder that takes no new file keeps the old one from being
        // replaced; a full disk keeps the new content from being copied.
        m_openFailure = Failure(m_hadOld && refusesWriting(created.errorNumber) ? notReplacedText(created.errorNumber)
                                                                              : notCopiedText(created.errorNumber));
}

SafeReplacement::~SafeReplacement()
{
    if (m_descriptor >= 0)
        discard();
}

bool SafeReplacement::write(const char *data, qint64 size)
{
    if (m_descriptor < 0 || m_failure != 0)
        return false;
    m_failure = PosixFiles::writeAll(m_descriptor, data, size);
    return m_failure == 0;
}

void SafeReplacement::fail(int errorNumber)
{
    if (m_failure == 0)
        m_failure = errorNumber;
}

Failure SafeReplacement::commit()
{
    if (m_descriptor < 0)
        return m_openFailure.failed() ? m_openFailure : Failure(notCopiedText(EBADF));
    // On the disk before the rename, so a crash never leaves an incomplete
    // file in the destination's place.
    if (m_failure == 0 && ::fsync(m_descriptor) != 0)
        m_failure = errno;
    if (m_failure == 0 && m_hadOld)
        restoreAttributes(m_descriptor, m_old);
    if (::close(std::exchange(m_descriptor, -1)) != 0 && m_failure == 0)
        m_failure = errno;
    if (m_failure != 0) {
        discard();
        return Failure(notCopiedText(m_failure));
    }
    if (::rename(QFile::encodeName(m_newFile.path()).constData(),
                 QFile::encodeName(m_destination.path()).constData())
        != 0) {
        const int failure = errno;
        discard();
        return Failure(m_hadOld ? notReplacedText(failure) : notCopiedText(failure));
    }
    // The new name is on the disk too, so a save reported as done survives
    // a power cut. The file is in place by now: a folder that cannot be
    // synced is only noted, and told to the caller who asks.
    const int error = PosixFiles::syncFolder(m_destination.parent().path());
    m_folderSynced = error == 0;
    if (error != 0)
        DebugLog::write(QLatin1String("Failed to sync the folder of a saved file: ")
                        + QString::number(FrameworkErrorCodeFromErrno(error)) + QLatin1Char('(')
                        + unixPath(m_destination) + QLatin1Char(')'));
    return {};
}

void SafeReplacement::discard()
{
    if (m_descriptor >= 0)
        ::close(std::exchange(m_descriptor, -1));
    QFile::remove(m_newFile.path());
}

QString SafeReplacement::notReplacedText(int errorNumber) const
{
    return QLatin1String("Failed to delete pre-existing destination file.") + EOL + EOL + FileErrorText(errorNumber) + EOL
        + EOL + unixPath(m_destination);
}

QString SafeReplacement::notCopiedText(int errorNumber) const
{
    return QLatin1String("Failed to copy temporary file to destination file.") + EOL + EOL + FileErrorText(errorNumber)
        + EOL + EOL + QLatin1String("From: ") + unixPath(m_source ? m_source : m_newFile) + EOL
        + QLatin1String("To: ") + unixPath(m_destination);
}

} // namespace FolderItemExtension

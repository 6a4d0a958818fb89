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
#include <dirent.h>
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
    QByteArray path;
    int descriptor = -1;
    int errorNumber = 0;
};

// A name in a folder, by their bytes.
QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? QByteArray(folder + name) : QByteArray(folder + '/' + name);
}

// Makes a file of a fresh temporary name in the folder (its path as the
// system holds it). O_EXCL makes taking the name and creating the file one
// step, so no other process can slip a file or a link in between.
CreatedFile createUniqueFile(const QByteArray &folder, const QString &extension, mode_t mode)
{
    if (folder.isEmpty())
        return {{}, -1, EINVAL};
    for (;;) {
        QString name = QLatin1String("TVXTemp-") + namePart(FolderItem(QFile::decodeName(folder)));
        if (!extension.isEmpty())
            name = FolderItemExtension::FileNameWithNewExtension(name, extension);
        const QByteArray candidate = joined(folder, QFile::encodeName(name));
        const int descriptor = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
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
// replace or make, or why it cannot be told. Paths are kept as the system
// holds them: a name that is not UTF-8 does not survive a trip through text.
struct LinkEnd
{
    // The end, and the folder that takes the new file beside it.
    QByteArray file;
    QByteArray folder;
    // The last place reached, for a failure to name.
    QString reached;
    int errorNumber = 0;
    // A refusal of the program's own, told instead of errorNumber's text.
    QString refusal;
};

// A place as a failure names it.
QString shownPath(const QByteArray &path) { return QDir::cleanPath(QFile::decodeName(path)); }

// The file as given, in the folder its path names.
LinkEnd asGiven(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return {path, slash > 0 ? path.left(slash) : QByteArray("/"), shownPath(path), 0, {}};
}

// The end named in its folder's real path, so that the new file is made,
// renamed and synced beside the file it replaces, not beside the link.
LinkEnd inRealFolder(const QByteArray &end)
{
    const qsizetype slash = end.lastIndexOf('/');
    char folder[PATH_MAX];
    if (!::realpath(end.left(slash + 1).constData(), folder))
        return {{}, {}, shownPath(end), errno, {}};
    const QByteArray real(folder);
    return {joined(real, end.mid(slash + 1)), real, shownPath(end), 0, {}};
}

// The links are read one at a time rather than by realpath, as the file at
// the end may be missing: saving through a dangling link makes it. Reading
// them by hand bypasses the system's guard against links planted in shared
// folders (fs.protected_symlinks), so each link of the chain is held to that
// rule here, whatever the machine's setting; the links among the folders of
// each path are the system's to follow.
LinkEnd linkEnd(const QByteArray &destination)
{
    QByteArray current = destination;
    for (int followed = 0; followed <= kMostLinksFollowed; ++followed) {
        struct stat info = {};
        if (::lstat(current.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return followed == 0 ? asGiven(current) : inRealFolder(current);
        char target[PATH_MAX];
        const ssize_t length = ::readlink(current.constData(), target, sizeof target);
        if (length < 0 || size_t(length) >= sizeof target)
            return {{}, {}, shownPath(current), length < 0 ? errno : ENAMETOOLONG, {}};
        // A relative target is read from the folder that holds the link.
        const QByteArray holder = current.left(current.lastIndexOf('/') + 1);
        const QByteArray next(target, length);
        const QByteArray pointsTo = next.startsWith('/') ? next : holder + next;
        struct stat folder = {};
        if (::stat(holder.constData(), &folder) != 0)
            return {{}, {}, shownPath(current), errno, {}};
        if (!FolderItemExtension::MayFollowLink(info.st_uid, folder, ::geteuid())) {
            const QString refusal = followed == 0
                ? QStringLiteral("The link is in a shared folder and belongs to another user.")
                : QStringLiteral("It leads through the link %1, which is in a shared folder and belongs to another "
                                 "user.")
                      .arg(shownPath(current));
            return {{}, {}, shownPath(pointsTo), 0, refusal};
        }
        current = pointsTo;
    }
    return {{}, {}, shownPath(current), ELOOP, {}};
}

QString linkFailureText(const FolderItem &link, const LinkEnd &end)
{
    // A missing file at the end is made; only a missing folder stops the save.
    const QString reason = !end.refusal.isEmpty() ? end.refusal
        : end.errorNumber == ENOENT               ? QStringLiteral("The folder the link points into does not exist.")
                                                  : FolderItemExtension::FileErrorText(end.errorNumber);
    return QLatin1String("Failed to save through a symbolic link.") + EOL + EOL + reason + EOL + EOL
        + QLatin1String("Link: ") + unixPath(link) + EOL + QLatin1String("Points to: ") + end.reached;
}

// Whether the folder holds an entry other than name whose name reads as the
// same text; a folder that cannot be read may, for all anyone can tell.
bool holdsNameReadAlike(const QByteArray &folder, const QByteArray &name)
{
    DIR *entries = ::opendir(folder.constData());
    if (!entries)
        return true;
    const QString text = QFile::decodeName(name);
    bool found = false;
    while (const dirent *entry = ::readdir(entries)) {
        const QByteArray other(entry->d_name);
        if (other != name && QFile::decodeName(other) == text) {
            found = true;
            break;
        }
    }
    ::closedir(entries);
    return found;
}

// A name the system holds in bytes that are not UTF-8 reaches the program
// as text with U+FFFD in their place, and that text names other bytes: the
// dialogs hand such a path over, and a save by it would make another file
// beside the one the user chose. Only a path that holds the replacement
// character where it leads nowhere can be one.
bool namesAnotherFile(const QByteArray &path)
{
    static const QByteArray replacement = QString(QChar(QChar::ReplacementCharacter)).toUtf8();
    if (!path.contains(replacement))
        return false;
    qsizetype start = path.startsWith('/') ? 1 : 0;
    while (start < path.size()) {
        qsizetype slash = path.indexOf('/', start);
        if (slash < 0)
            slash = path.size();
        struct stat info = {};
        if (::lstat(path.left(slash).constData(), &info) != 0) {
            const QByteArray name = path.mid(start, slash - start);
            return name.contains(replacement) && holdsNameReadAlike(start > 0 ? path.left(start) : ".", name);
        }
        start = slash + 1;
    }
    return false;
}

QString lostNameText(const FolderItem &destination)
{
    return QLatin1String("Failed to save, because a name in the file's path is not valid UTF-8, and the file would "
                         "be saved under another name.")
        + EOL + EOL + unixPath(destination);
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
    const CreatedFile created = createUniqueFile(QFile::encodeName(place.path()), extension, S_IRUSR | S_IWUSR);
    if (created.descriptor < 0) {
        failure = created.errorNumber;
        return {};
    }
    if (::close(created.descriptor) != 0) {
        failure = errno;
        ::unlink(created.path.constData());
        return {};
    }
    return FolderItem(QFile::decodeName(created.path));
}

bool MayFollowLink(uid_t linkOwner, const struct stat &folder, uid_t user)
{
    // The system's rule for fs.protected_symlinks, word for word.
    if (linkOwner == user)
        return true;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || linkOwner == folder.st_uid;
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
    if (destination.isNull()) {
        m_openFailure = Failure(QStringLiteral("The destination location could not be found."));
        return;
    }
    const QByteArray given = QFile::encodeName(destination.path());
    if (namesAnotherFile(given)) {
        m_openFailure = Failure(lostNameText(destination));
        return;
    }
    // A link stays a link: the file it leads to takes the new content.
    const LinkEnd end = linkEnd(given);
    if (end.errorNumber != 0 || !end.refusal.isEmpty()) {
        m_openFailure = Failure(linkFailureText(destination, end));
        return;
    }
    m_target = end.file;
    m_hadOld = ::stat(m_target.constData(), &m_old) == 0;
    // Private until it has the old file's permissions; a new file holding a
    // secret stays so.
    const bool ownerOnly = m_hadOld || access == NewFileAccess::OwnerOnly;
    const mode_t mode = ownerOnly ? mode_t(S_IRUSR | S_IWUSR) : mode_t(0666);
    m_folder = end.folder;
    const CreatedFile created = createUniqueFile(m_folder, QString(), mode);
    m_newFile = created.path;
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
    if (::rename(m_newFile.constData(), m_target.constData()) != 0) {
        const int failure = errno;
        discard();
        return Failure(m_hadOld ? notReplacedText(failure) : notCopiedText(failure));
    }
    // The new name is on the disk too, so a save reported as done survives
    // a power cut. The file is in place by now: a folder that cannot be
    // synced is only noted, and told to the caller who asks.
    const int error = PosixFiles::syncFolder(m_folder);
    m_folderSynced = error == 0;
    if (error != 0)
        DebugLog::write(QLatin1String("Failed to sync the folder of a saved file: ")
                        + QString::number(FrameworkErrorCodeFromErrno(error)) + QLatin1Char('(')
                        + unixPath(replaced()) + QLatin1Char(')'));
    return {};
}

void SafeReplacement::discard()
{
    if (m_descriptor >= 0)
        ::close(std::exchange(m_descriptor, -1));
    if (!m_newFile.isEmpty())
        ::unlink(m_newFile.constData());
}

FolderItem SafeReplacement::replaced() const
{
    return FolderItem(QFile::decodeName(m_target));
}

QString SafeReplacement::notReplacedText(int errorNumber) const
{
    return QLatin1String("Failed to delete pre-existing destination file.") + EOL + EOL + FileErrorText(errorNumber) + EOL
        + EOL + unixPath(replaced());
}

QString SafeReplacement::notCopiedText(int errorNumber) const
{
    const FolderItem from = m_source ? m_source : FolderItem(QFile::decodeName(m_newFile));
    return QLatin1String("Failed to copy temporary file to destination file.") + EOL + EOL + FileErrorText(errorNumber)
        + EOL + EOL + QLatin1String("From: ") + unixPath(from) + EOL + QLatin1String("To: ") + unixPath(replaced());
}

} // namespace FolderItemExtension

// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FileBookmark.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace FileBookmark {

namespace {

// First field and format tag of a bookmark; resolve rejects data whose first field differs.
const QByteArray kMagic = QByteArrayLiteral("qm-file-id-1");

// Names a file independently of its path, so a renamed file can still be found.
struct Identity
{
    quint64 device = 0;
    quint64 inode = 0;
    // Birth time in nanoseconds; 0 when the file system does not keep it.
    qint64 born = 0;

    // Born 0 on one side with 5 on the other still matches, provided device and inode agree.
    bool sameFile(const Identity &other) const
    {
        // A missing birth time on either side cannot rule a file out.
        return device == other.device && inode == other.inode && (born == 0 || other.born == 0 || born == other.born);
    }
};

// AT_SYMLINK_NOFOLLOW identifies a symbolic link itself rather than its target; any statx failure
// gives nullopt.
std::optional<Identity> identityAt(int folderFd, const char *path)
{
    struct statx info{};
    if (statx(folderFd, path, AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &info) != 0)
        return std::nullopt;
    Identity identity;
    // The major number fills the high 32 bits and the minor the low 32, so the pair fits one
    // number.
    identity.device = (quint64(info.stx_dev_major) << 32) | info.stx_dev_minor;
    identity.inode = info.stx_ino;
    if (info.stx_mask & STATX_BTIME)
        identity.born = qint64(info.stx_btime.tv_sec) * 1000000000 + info.stx_btime.tv_nsec;
    return identity;
}

std::optional<Identity> identityOf(const QString &path)
{
    // AT_FDCWD makes a relative path resolve against the current directory.
    return identityAt(AT_FDCWD, QFile::encodeName(path).constData());
}

// Looks for a file renamed within the same folder; after kMaxEntriesSearched entries it gives up
// and returns nullopt.
std::optional<QString> searchFolder(const QString &folder, const Identity &wanted)
{
    const QByteArray encodedFolder = QFile::encodeName(folder);
    DIR *dir = opendir(encodedFolder.constData());
    if (!dir)
        return std::nullopt;
    std::optional<QString> found;
    int looked = 0;
    while (const dirent *entry = readdir(dir)) {
        if (++looked > kMaxEntriesSearched)
            break;
        if (qstrcmp(entry->d_name, ".") == 0 || qstrcmp(entry->d_name, "..") == 0)
            continue;
        // The inode number of the entry rules out nearly every entry without
        // a further system call.
        if (entry->d_ino != wanted.inode)
            continue;
        // dirfd makes the bare entry name resolve inside the open folder.
        const std::optional<Identity> identity = identityAt(dirfd(dir), entry->d_name);
        if (identity && identity->sameFile(wanted)) {
            found = QDir(folder).filePath(QFile::decodeName(entry->d_name));
            break;
        }
    }
    // Reached on every path after a successful opendir, including the found case.
    closedir(dir);
    return found;
}

} // namespace

QByteArray create(const QString &path)
{
    // An empty path or a failed stat gives an empty bookmark.
    const std::optional<Identity> identity = path.isEmpty() ? std::nullopt : identityOf(path);
    if (!identity)
        return {};
    // The path comes last, as raw UTF-8, so colons inside it do not move the numeric fields.
    return kMagic + ':' + QByteArray::number(identity->device) + ':' + QByteArray::number(identity->inode) + ':'
           + QByteArray::number(identity->born) + ':' + path.toUtf8();
}

std::optional<QString> resolve(const QByteArray &data)
{
    // magic:device:inode:born:path; the path may hold ":" itself.
    const QByteArrayList fields = data.split(':');
    if (fields.size() < 5 || fields.at(0) != kMagic)
        return std::nullopt;
    bool ok[3] = {};
    Identity wanted;
    wanted.device = fields.at(1).toULongLong(&ok[0]);
    wanted.inode = fields.at(2).toULongLong(&ok[1]);
    wanted.born = fields.at(3).toLongLong(&ok[2]);
    // Skips the first four fields and their four colons: with fields 1 to 3 being "1", "2" and "0"
    // and a magic of length m, the path starts at m + 7.
    const qsizetype pathStart = fields.at(0).size() + fields.at(1).size() + fields.at(2).size() + fields.at(3).size() + 4;
    const QString path = QString::fromUtf8(data.mid(pathStart));
    // Any unparsable number, a relative path or an embedded NUL rejects the bookmark.
    if (!ok[0] || !ok[1] || !ok[2] || !QDir::isAbsolutePath(path) || path.contains(QChar(0)))
        return std::nullopt;

    // The recorded path wins when it still names the same file.
    if (const std::optional<Identity> there = identityOf(path); there && there->sameFile(wanted))
        return QDir::cleanPath(path);
    // Otherwise the recorded path's folder is scanned; if that folder is gone, opendir fails and
    // the result is nullopt.
    return searchFolder(QFileInfo(path).absolutePath(), wanted);
}

} // namespace FileBookmark

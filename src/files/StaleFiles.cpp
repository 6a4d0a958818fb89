// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/StaleFiles.h"

#include "platform/filesystem/TemporaryNames.h"
#include "platform/system/DebugLog.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <sys/stat.h>
#include <unistd.h>

namespace StaleFiles {

namespace {

// Folders go with everything they hold; anything else is unlinked by name. Answers whether the
// removal succeeded.
bool removeEntry(const QString &path, bool isFolder)
{
    if (isFolder)
        return QDir(path).removeRecursively();
    return ::unlink(QFile::encodeName(path).constData()) == 0;
}

} // namespace

QRegularExpression temporaryFileName()
{
    // The mark and the random characters together fill the 20 characters after "TVXTemp-", so the
    // random part is 20 less the mark's length.
    return QRegularExpression(QStringLiteral("TVXTemp-") + TemporaryNames::markPattern()
                              + QStringLiteral("[a-z0-9]{%1}(\\.[^/]*)?").arg(20 - TemporaryNames::kMarkLength));
}

int remove(const QList<Place> &places, std::chrono::seconds maxAge, const QDateTime &now)
{
    // For example, with now at 100000 seconds and maxAge of 24 hours (86400), the cutOff is 13600;
    // an unmarked entry changed at or after that stays.
    const qint64 cutOff = now.toSecsSinceEpoch() - qint64(maxAge.count());
    const uid_t user = ::geteuid();
    QSet<QString> seen;
    int removed = 0;
    for (const Place &place : places) {
        if (place.folder.isEmpty() || !place.name.isValid())
            continue;
        // Anchoring makes the place's pattern match the whole name only, keeping its options.
        const QRegularExpression name(QRegularExpression::anchoredPattern(place.name.pattern()),
                                      place.name.patternOptions());
        const QDir folder(place.folder);
        const QStringList entries =
            folder.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QString &entry : entries) {
            const QRegularExpressionMatch match = name.match(entry);
            if (!match.hasMatch())
                continue;
            const QString path = folder.absoluteFilePath(entry);
            // Two places may list the same folder; each path is judged once.
            if (seen.contains(path))
                continue;
            seen.insert(path);
            struct stat info = {};
            // lstat judges a link as itself, so links fail both type tests below; vanished entries
            // and other users' entries are skipped.
            if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || info.st_uid != user)
                continue;
            const TemporaryNames::Maker maker = TemporaryNames::makerOf(match.capturedView(u"mark"));
            if (maker == TemporaryNames::Maker::Running
                || (maker == TemporaryNames::Maker::Unknown && info.st_mtime >= cutOff))
                continue;
            const bool isFolder = S_ISDIR(info.st_mode);
            if (!(S_ISREG(info.st_mode) || (isFolder && place.folders)))
                continue;
            if (removeEntry(path, isFolder)) {
                ++removed;
                DebugLog::write(QStringLiteral("Removed a temporary file left by an earlier run: ") + path);
            }
        }
    }
    // Only successful removals are counted.
    return removed;
}

} // namespace StaleFiles

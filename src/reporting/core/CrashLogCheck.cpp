// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/core/CrashLogCheck.h"

#include "files/TextFiles.h"
#include "platform/filesystem/FolderItem.h"
#include "platform/text/TaggedText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace CrashLogCheck {

// Example: "Version: 3.2 build 7\nVersion: 4" takes "3.2 build 7\n", which is trimmed and cut at
// the first space, giving "3.2".
std::optional<QString> reportVersion(const QString &text)
{
    const QString marker = QStringLiteral("Version: ");
    const qsizetype start = text.indexOf(marker);
    if (start < 0)
        return std::nullopt;
    const qsizetype from = start + marker.size();
    const qsizetype next = text.indexOf(marker, from);
    // When no second marker exists, mid with -1 takes the rest of the text.
    QString version = text.mid(from, next < 0 ? -1 : next - from).trimmed();
    version = version.section(QLatin1Char(' '), 0, 0);
    version = version.section(QLatin1Char('\n'), 0, 0);
    return version.section(QLatin1Char('\r'), 0, 0);
}

std::optional<QString> takeReportToOffer(const QString &folder, const QString &appName, const QString &shortVersion,
                                         const QDateTime &now)
{
    // A missing path or a non-folder returns at once, and nothing is deleted.
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir())
        return std::nullopt;
    struct Candidate
    {
        QString path;
        qint64 seconds;
    };
    QList<Candidate> candidates;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // A link is never followed: reading through it could offer any file
        // of the user's for upload.
        if (entry.isSymLink() || !entry.isFile())
            continue;
        if (!entry.fileName().startsWith(appName, Qt::CaseInsensitive))
            continue;
        candidates.append({entry.absoluteFilePath(), entry.lastModified().toSecsSinceEpoch()});
    }
    if (candidates.isEmpty())
        return std::nullopt;
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &a, const Candidate &b) { return a.seconds < b.seconds; });
    // Every older file of this program is deleted unread, so at most one report is ever left to
    // consider.
    for (qsizetype i = 0; i + 1 < candidates.size(); ++i)
        QFile::remove(candidates.at(i).path);
    const Candidate newest = candidates.last();

    // Example: a file modified at t is still offered at exactly t + 1,209,600 seconds; one second
    // later it is deleted and dropped.
    if (newest.seconds + kAgeLimitSeconds < now.toSecsSinceEpoch()) {
        QFile::remove(newest.path);
        return std::nullopt;
    }
    TaggedText contents;
    const bool read =
        FolderItemExtension::ReadContentsSmartTVX(FolderItem(newest.path), contents, TextEncoding(), true, true).ok();
    // The newest file is deleted whether or not the read succeeded, so a file that cannot be read
    // is not retried on the next run.
    QFile::remove(newest.path);
    if (!read)
        return std::nullopt;
    const QString text = contents.toString();
    if (text.isEmpty())
        return std::nullopt;
    // A report without a version line is offered; one from another version, compared
    // case-insensitively, is dropped even though it has already been deleted.
    if (const std::optional<QString> version = reportVersion(text);
        version && version->compare(shortVersion, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return text;
}

} // namespace CrashLogCheck

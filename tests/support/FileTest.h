// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Small file chores of the file-service tests.
namespace FileTest {

// Creates or replaces the file at path with content.
inline bool writeFile(const QString &path, const QByteArray &content = QByteArray())
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// The file's content, or "<unreadable>".
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The names of the program's temporary files in folder.
inline QStringList tempNamesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("TVXTemp-*")}, QDir::Files | QDir::Hidden);
}

// What the symbolic link at path holds, as it was written; "<no link>" when
// path is none.
inline QByteArray linkText(const QString &path)
{
    char text[PATH_MAX];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), text, sizeof text);
    return length < 0 ? QByteArray("<no link>") : QByteArray(text, length);
}

// Everything below folder by the names' own bytes, which need not be
// UTF-8, links not followed: each path from folder to what it is
// ("folder", "file " + its content, "link " + what it holds).
inline QMap<QByteArray, QByteArray> treeBytes(const QByteArray &folder, const QByteArray &under = QByteArray())
{
    QMap<QByteArray, QByteArray> tree;
    DIR *entries = ::opendir(folder.constData());
    if (!entries)
        return tree;
    while (const dirent *entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = folder + '/' + name;
        const QByteArray shown = under.isEmpty() ? name : under + '/' + name;
        struct stat info = {};
        if (::lstat(path.constData(), &info) != 0)
            continue;
        if (S_ISLNK(info.st_mode)) {
            char text[PATH_MAX];
            const ssize_t length = ::readlink(path.constData(), text, sizeof text);
            tree.insert(shown, "link " + QByteArray(text, length < 0 ? 0 : length));
        } else if (S_ISDIR(info.st_mode)) {
            tree.insert(shown, "folder");
            tree.insert(treeBytes(path, shown));
        } else {
            QByteArray content("<unreadable>");
            if (const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC); descriptor >= 0) {
                QFile file;
                if (file.open(descriptor, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
                    content = file.readAll();
                ::close(descriptor);
            }
            tree.insert(shown, "file " + content);
        }
    }
    ::closedir(entries);
    return tree;
}

// Makes the file at path, named by its bytes, with content.
inline bool writeFileBytes(const QByteArray &path, const QByteArray &content)
{
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return false;
    const bool written = ::write(descriptor, content.constData(), size_t(content.size())) == content.size();
    return ::close(descriptor) == 0 && written;
}

} // namespace FileTest

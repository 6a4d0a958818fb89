// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <climits>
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

} // namespace FileTest

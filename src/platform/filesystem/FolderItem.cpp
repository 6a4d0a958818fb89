// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filesystem/FolderItem.h"

#include <QDir>
#include <QFileInfo>

FolderItem::FolderItem(const QString &path)
{
    // The system reads a path only up to a NUL, so such a text would name
    // another file than the one it spells: it names none.
    if (!path.isEmpty() && !path.contains(QChar(0)))
        m_path = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

QString FolderItem::name() const
{
    if (m_path == QLatin1String("/"))
        return m_path;
    return m_path.mid(m_path.lastIndexOf(QLatin1Char('/')) + 1);
}

FolderItem FolderItem::parent() const
{
    if (isNull() || m_path == QLatin1String("/"))
        return {};
    const qsizetype slash = m_path.lastIndexOf(QLatin1Char('/'));
    return FolderItem(slash <= 0 ? QStringLiteral("/") : m_path.left(slash));
}

FolderItem FolderItem::child(const QString &childName) const
{
    if (isNull() || childName.isEmpty() || childName.contains(QLatin1Char('/')) || childName == QLatin1String(".")
        || childName == QLatin1String(".."))
        return {};
    const QString separator = m_path == QLatin1String("/") ? QString() : QStringLiteral("/");
    return FolderItem(m_path + separator + childName);
}

bool FolderItem::exists() const
{
    // A dangling symbolic link still exists as an item.
    return !isNull() && (QFileInfo::exists(m_path) || QFileInfo(m_path).isSymLink());
}

bool FolderItem::isFolder() const { return !isNull() && QFileInfo(m_path).isDir(); }

bool FolderItem::isSymLink() const { return !isNull() && QFileInfo(m_path).isSymLink(); }

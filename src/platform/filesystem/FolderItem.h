// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaType>
#include <QString>

// A location in the file system that need not exist. The default-constructed
// item is nil ("no file"), which every file function accepts and answers as
// such. Paths are kept absolute and clean; the item never resolves symbolic
// links on its own. A path holding a NUL character gives the nil item.
class FolderItem
{
public:
    FolderItem() = default;
    explicit FolderItem(const QString &path);

    bool isNull() const { return m_path.isEmpty(); }
    explicit operator bool() const { return !isNull(); }

    // The absolute POSIX path; empty for nil.
    const QString &path() const { return m_path; }
    QString name() const;
    // The name as the user sees it (the same as name() on Linux).
    QString displayName() const { return name(); }
    // The folder holding this item; nil for the root and for nil.
    FolderItem parent() const;
    FolderItem child(const QString &name) const;

    bool exists() const;
    bool isFolder() const;
    bool isSymLink() const;

    bool operator==(const FolderItem &other) const { return m_path == other.m_path; }
    bool operator!=(const FolderItem &other) const { return !(*this == other); }

private:
    QString m_path;
};

Q_DECLARE_METATYPE(FolderItem)

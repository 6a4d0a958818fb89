// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Bookmark data of a file: opaque bytes that find the file again after it
// was renamed. They hold the file's identity on its file system (device,
// inode and, where the file system keeps it, the birth time, so a reused
// inode is not taken for the old file) and the path where it was. A file is
// found at that path or, renamed, among the entries of that folder; a file
// moved to another folder is left to the other descriptions of a reference.
namespace FileBookmark {

// The data of the item at path (a symbolic link is the link itself); empty
// when the item does not exist.
QByteArray create(const QString &path);

// The path where the item now is; nullopt when the data is not ours (bytes
// made by another system) or the item is gone from its folder.
std::optional<QString> resolve(const QByteArray &data);

// How many entries of the folder are looked at before giving up, so a huge
// folder cannot stall the caller.
inline constexpr int kMaxEntriesSearched = 20000;

} // namespace FileBookmark

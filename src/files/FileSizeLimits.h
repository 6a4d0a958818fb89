// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filesystem/FolderItem.h"

#include <QString>

#include <functional>

// Whether a file the program reads whole fits in the memory left. A list or
// a document takes several times its file's size once read; one beyond what
// the machine can hold would end the program, with every open window's
// unsaved work, instead of being refused before its first byte is read.
namespace FileSizeLimits {

// How many times its file's size a file takes in memory at the peak of its
// reading, rounded up from what reading 200,000 records takes: the rows of a
// CSV or delimited text (the text, its UTF-8 copy and every row's fields;
// 5.4 times a 25 MB file), and a list file or message document (the
// parser's buffer and tree, then the lists built from it; 3.7 times a 99 MB
// file).
constexpr double kDelimitedTextExpansion = 5.5;
constexpr double kListDocumentExpansion = 4.0;

// The memory the program can still take, in bytes: the kernel's estimate of
// what is available without swapping (MemAvailable), within the limit of the
// program's control group where it has one; -1 when the system tells neither.
qint64 availableMemory();

// Tests stand in their own figure (an empty probe: the system's). Returns
// the previous probe.
using MemoryProbe = std::function<qint64()>;
MemoryProbe setMemoryProbe(MemoryProbe probe);

// Empty when the file, taking expansion times its size once read, fits in
// the memory available (or either is unknown); else the text that refuses it,
// naming the file, what it would need and what there is.
QString memoryRefusal(const FolderItem &file, double expansion);

} // namespace FileSizeLimits

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/FileSizeLimits.h"

#include <QFile>
#include <QString>

// The memory the readers find available, fixed while it lives, for tests of
// files too large to read.
class AvailableMemory
{
public:
    explicit AvailableMemory(qint64 bytes) : m_previous(FileSizeLimits::setMemoryProbe([bytes] { return bytes; })) {}
    ~AvailableMemory() { FileSizeLimits::setMemoryProbe(std::move(m_previous)); }
    AvailableMemory(const AvailableMemory &) = delete;
    AvailableMemory &operator=(const AvailableMemory &) = delete;

    // A file of the given size, all zero bytes, that takes no room on the
    // disk; false when it could not be made.
    static bool makeFile(const QString &path, qint64 size)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.resize(size);
    }

private:
    FileSizeLimits::MemoryProbe m_previous;
};

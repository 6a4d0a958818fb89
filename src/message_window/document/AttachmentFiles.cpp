// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_window/document/AttachmentFiles.h"

#include <QFile>
#include <QFileInfo>

namespace AttachmentFiles {

bool isUsable(const SmartFolderItemRef &attachment)
{
    if (!attachment || !attachment->GetFileExists())
        return false;
    const FolderItem file = attachment->GetFile();
    if (file.isNull() || !QFileInfo(file.path()).isFile())
        return false;
    // Opening it is the one true test of the permissions; a regular file
    // never blocks here, as a pipe would.
    QFile probe(file.path());
    return probe.open(QIODevice::ReadOnly);
}

} // namespace AttachmentFiles

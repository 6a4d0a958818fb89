// SPDX-License-Identifier: GPL-3.0-or-later
#include "filetest_helper.h"

#include <QFile>

namespace FileTest {

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // Succeeds only if the file opens and every byte of content is written; Truncate drops any old
    // content first.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unopenable file yields the marker text instead of an empty array, so a missing file and
    // an empty one compare differently.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace FileTest

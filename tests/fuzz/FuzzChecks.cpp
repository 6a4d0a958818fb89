// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzChecks.h"

#include "platform/system/DebugLog.h"
#include "platform/system/PlainAlert.h"

#include <QDir>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <memory>

namespace FuzzChecks {

const QList<Target> &targets()
{
    static const QList<Target> all = {
        {"plist", plist},
        {"xmldata", xmlData},
        {"typeddictionary", typedDictionary},
        {"addresslist", addressList},
        {"variablelist", variableList},
        {"mime", mime},
        {"encodedwords", encodedWords},
        {"transferencoding", transferEncoding},
        {"textencoding", textEncoding},
        {"urlhtml", urlAndHtml},
    };
    return all;
}

Check checkNamed(const QString &name)
{
    for (const Target &target : targets()) {
        if (name == QLatin1String(target.name))
            return target.check;
    }
    return nullptr;
}

void setUp()
{
    // Kept for the life of the process: the preference store's checks write
    // the program's own preference file there.
    // In memory where the system has such a folder: the store's every
    // change is synced to disk.
    static const std::unique_ptr<QTemporaryDir> config =
        QDir(QStringLiteral("/dev/shm")).exists()
            ? std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/qm-fuzz-XXXXXX"))
            : std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config->path()));
    DebugLog::setSink([](const QString &) {});
    // Readers warn about every damaged file, which is every other input.
    QLoggingCategory::setFilterRules(QStringLiteral("qm.*.warning=false"));
    PlainAlert::setHandler([](const QString &) {});
}

} // namespace FuzzChecks

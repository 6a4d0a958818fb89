// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzChecks.h"

#include "platform/system/DebugLog.h"
#include "platform/system/PlainAlert.h"

#include <QLoggingCategory>
#include <QTemporaryDir>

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
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    DebugLog::setSink([](const QString &) {});
    // Readers warn about every damaged file, which is every other input.
    QLoggingCategory::setFilterRules(QStringLiteral("qm.*.warning=false"));
    PlainAlert::setHandler([](const QString &) {});
}

} // namespace FuzzChecks

// SPDX-License-Identifier: GPL-3.0-or-later
// The preference file and its folder, checked before the preferences load:
// settings that cannot be read or written are never lost in silence.
#include "app/Startup.h"

#include "platform/prefs/PlistStore.h"
#include "platform/prefs/PlistXml.h"
#include "platform/system/DebugLog.h"
#include "ui/window_services/CoreBasicUIMessageBox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace Startup {

namespace {

bool s_folderReported = false;

void tell(const QString &text)
{
    CoreBasicUI::MsgBoxTVX(text, false, true, false, nullptr);
}

// Only a file that was read and is no property list counts as damaged; one
// that cannot be read at all is left to the store, which refuses to write
// over it.
bool isDamaged(const QString &path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray xml = file.readAll();
    if (xml.trimmed().isEmpty())
        return false;
    const PlistValue root = PlistXml::read(xml);
    return root.isNull() || root.kind() != PlistValue::Kind::Dictionary;
}

// A name beside the file that nothing holds yet: nothing is overwritten.
QString freeNameBeside(const QString &path)
{
    const QString base = path + QStringLiteral(".damaged-")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    QString candidate = base;
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = base + QLatin1Char('-') + QString::number(n);
    return candidate;
}

} // namespace

QString SetAsideDamagedPreferences()
{
    const QString path = PlistStore::ownDomainFilePath();
    if (!isDamaged(path))
        return QString();
    const QString kept = freeNameBeside(path);
    if (!QFile::rename(path, kept)) {
        // The store keeps its hands off a damaged file; the run goes on
        // without saving.
        DebugLog::write(QStringLiteral("The damaged preference file %1 could not be set aside").arg(path));
        return QString();
    }
    DebugLog::write(QStringLiteral("The damaged preference file was kept as %1").arg(kept));
    tell(QStringLiteral("Quillmarsh could not read its settings file and started with default settings.\n\n"
                        "The damaged file was kept as \"")
         + kept + QStringLiteral("\"."));
    return kept;
}

bool CheckPreferenceFolder()
{
    const QString folder = QFileInfo(PlistStore::ownDomainFilePath()).absolutePath();
    bool writable = false;
    const bool existed = QFileInfo(folder).isDir();
    if (existed || QDir().mkpath(folder)) {
        // A folder made here is private, as the store makes it.
        if (!existed)
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Trying is the only sure test: permissions, read-only mounts and
        // full disks all say no the same way.
        QTemporaryFile probe(folder + QStringLiteral("/.write-test-XXXXXX"));
        writable = probe.open();
    }
    if (writable || s_folderReported)
        return writable;
    s_folderReported = true;
    DebugLog::write(QStringLiteral("The preference folder %1 cannot be written").arg(folder));
    tell(QStringLiteral("Quillmarsh cannot save its settings.\n\nThe folder \"") + folder
         + QStringLiteral("\" cannot be written. Changes made now will be lost when Quillmarsh quits."));
    return false;
}

} // namespace Startup

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/prefs/PlistStore.h"

#include "platform/prefs/PlistXml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>

#include <memory>
#include <sys/stat.h>

Q_LOGGING_CATEGORY(lcPrefs, "qm.prefs")

namespace {

const QString kBundleId = QStringLiteral(QM_BUNDLE_ID);
// Another instance holds the lock only while it rewrites a small file.
constexpr int kLockTimeoutMs = 5000;

// What identifies one version of the file on disk. Every write of ours
// replaces the file, so its inode changes too; an editor writing in place
// changes the modification time.
struct FileSignature
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static FileSignature of(const QString &path)
    {
        FileSignature s;
        struct stat info;
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            return s;
        s.exists = true;
        s.device = info.st_dev;
        s.inode = info.st_ino;
        s.size = info.st_size;
        s.modified = info.st_mtim;
        s.changed = info.st_ctim;
        return s;
    }

    bool operator==(const FileSignature &o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size
            && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec
            && changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

// The process-wide copy of one domain file.
struct Domain
{
    QMutex mutex;
    QString path;
    bool loaded = false;
    FileSignature signature;
    PlistDictionary values;
    QString readError; // set while the file on disk cannot be used

    // Reads the file again when it is not the version last read.
    void refresh()
    {
        const FileSignature now = FileSignature::of(path);
        if (loaded && now == signature)
            return;
        load(now);
    }

    void load(const FileSignature &now)
    {
        loaded = true;
        signature = now;
        values = PlistDictionary();
        readError.clear();
        if (!now.exists)
            return;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            readError = QStringLiteral("The preference file %1 cannot be read: %2").arg(path, file.errorString());
            qCWarning(lcPrefs).noquote() << readError;
            return;
        }
        const QByteArray xml = file.readAll();
        // An empty file holds nothing that could be lost.
        if (xml.trimmed().isEmpty())
            return;
        QString error;
        const PlistValue root = PlistXml::read(xml, &error);
        if (root.isNull() || root.kind() != PlistValue::Kind::Dictionary) {
            if (error.isEmpty())
                error = QStringLiteral("it holds a %1 instead of a dictionary").arg(root.typeDescription());
            readError = QStringLiteral("The preference file %1 is not a valid property list: %2").arg(path, error);
            qCWarning(lcPrefs).noquote() << readError << "- it is left as it is; nothing is written to it";
            return;
        }
        values = root.toDictionary();
    }
};

std::shared_ptr<Domain> domainAt(const QString &path)
{
    static QMutex registryMutex;
    static QHash<QString, std::shared_ptr<Domain>> registry;
    QMutexLocker lock(&registryMutex);
    std::shared_ptr<Domain> &domain = registry[path];
    if (!domain) {
        domain = std::make_shared<Domain>();
        domain->path = path;
    }
    return domain;
}

// The folder of the domain, made private to its owner when it is created.
bool ensureFolder(const QString &folder, QString *error)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    QDir parent = info.absoluteDir();
    if (!parent.exists() && !QDir().mkpath(parent.absolutePath())) {
        *error = QStringLiteral("The folder %1 cannot be created").arg(parent.absolutePath());
        return false;
    }
    if (!QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) && !QFileInfo(folder).isDir()) {
        *error = QStringLiteral("The folder %1 cannot be created").arg(folder);
        return false;
    }
    return true;
}

} // namespace

PlistStore::PlistStore(const QString &applicationId)
    : m_applicationId(applicationId.isEmpty() ? kBundleId : applicationId)
{
    m_own = m_applicationId == kBundleId;
    if (m_own)
        m_filePath = ownDomainFilePath();
}

QString PlistStore::ownDomainFilePath()
{
    // Looked up on every call: tests point XDG_CONFIG_HOME elsewhere.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config + u'/' + kBundleId + u'/' + kBundleId + QStringLiteral(".plist");
}

PlistValue PlistStore::value(const QString &key) const { return values().value(key); }

PlistDictionary PlistStore::values() const
{
    if (!m_own)
        return PlistDictionary();
    const std::shared_ptr<Domain> domain = domainAt(m_filePath);
    QMutexLocker lock(&domain->mutex);
    domain->refresh();
    m_error = domain->readError;
    return domain->values;
}

bool PlistStore::setValue(const QString &key, const PlistValue &value)
{
    if (value.isNull())
        return removeValue(key);
    return change(key, &value);
}

bool PlistStore::removeValue(const QString &key) { return change(key, nullptr); }

bool PlistStore::change(const QString &key, const PlistValue *value)
{
    m_error.clear();
    if (!m_own) {
        m_error = QStringLiteral("The preference domain %1 is not kept on this system").arg(m_applicationId);
        return false;
    }
    const std::shared_ptr<Domain> domain = domainAt(m_filePath);
    QMutexLocker lock(&domain->mutex);

    // A change to what the file already holds writes nothing and takes no
    // lock: the lock file's flush to disk would cost every start (which sets
    // a few values to what they are) a wait on the disk.
    domain->refresh();
    if (domain->readError.isEmpty() && domain->signature.exists
        && (value ? domain->values.contains(key) && domain->values.value(key) == *value
                  : !domain->values.contains(key)))
        return true;

    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!ensureFolder(folder, &m_error))
        return false;
    QLockFile fileLock(m_filePath + QStringLiteral(".lock"));
    if (!fileLock.tryLock(kLockTimeoutMs)) {
        m_error = fileLock.error() == QLockFile::LockFailedError
                      ? QStringLiteral("Another instance keeps the preference file %1 locked").arg(m_filePath)
                      : QStringLiteral("The lock file of %1 cannot be created").arg(m_filePath);
        return false;
    }

    // Take up what another instance wrote since we last looked.
    domain->refresh();
    if (!domain->readError.isEmpty()) {
        m_error = domain->readError;
        return false;
    }

    PlistDictionary updated = domain->values;
    if (value)
        updated.insert(key, *value);
    else
        updated.remove(key);
    if (updated == domain->values && domain->signature.exists)
        return true;

    const QByteArray xml = PlistXml::write(PlistValue::fromDictionary(updated), &m_error);
    if (xml.isEmpty()) {
        m_error = QStringLiteral("The value of %1 cannot be stored: %2").arg(key, m_error);
        return false;
    }
    // Unbuffered, so that a short write (disk full, file-size limit) shows in
    // the count: through the buffer QSaveFile commits a cut-off file as if
    // all had been written.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_error = QStringLiteral("The preference file %1 cannot be written: %2").arg(m_filePath, file.errorString());
        return false;
    }
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (file.write(xml) != xml.size() || !file.commit()) {
        m_error = QStringLiteral("The preference file %1 cannot be written: %2").arg(m_filePath, file.errorString());
        file.cancelWriting();
        return false;
    }
    domain->values = updated;
    domain->signature = FileSignature::of(m_filePath);
    return true;
}

bool PlistStore::synchronize()
{
    m_error.clear();
    if (!m_own)
        return true;
    const std::shared_ptr<Domain> domain = domainAt(m_filePath);
    QMutexLocker lock(&domain->mutex);
    domain->refresh();
    m_error = domain->readError;
    return m_error.isEmpty();
}

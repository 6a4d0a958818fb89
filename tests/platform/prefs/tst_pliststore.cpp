// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/prefs/PlistStore.h"
#include "platform/prefs/PlistXml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file reads as empty content.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes a temporary file and renames it over the target on commit. The file
    // therefore gets a new inode, just as when another instance replaces it.
    QSaveFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    QVERIFY(file.commit());
}

mode_t modeOf(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    // The mask drops the file-type bits and keeps only the permission bits. The 0 returned for a
    // failed stat matches none of the modes checked.
    return info.st_mode & 07777;
}

// Returns 0 when stat fails. The inode changes when the file is replaced by a rename and stays the
// same when the file is left alone.
ino_t inodeOf(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

class TestPlistStore : public QObject
{
    Q_OBJECT

private:
    // Replaced in init, which also deletes the previous test's folder.
    std::unique_ptr<QTemporaryDir> m_config;

private Q_SLOTS:
    // Each test gets its own configuration folder, so each starts with no
    // preference file and its own domain.
    void init()
    {
        m_config = std::make_unique<QTemporaryDir>();
        QVERIFY(m_config->isValid());
        // PlistStore takes its folder from XDG_CONFIG_HOME, as the path expected in the next test
        // shows.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
    }

    void keepsTheDomainInThePrivateConfigFolder()
    {
        // The domain's file sits in a folder named after the domain, inside the configuration
        // folder.
        const QString expected = m_config->path() + QStringLiteral("/com.tavrel.quillmarsh/com.tavrel.quillmarsh.plist");
        QCOMPARE(PlistStore::ownDomainFilePath(), expected);
        PlistStore store;
        QVERIFY(store.isOwnDomain());
        QCOMPARE(PlistStore(QStringLiteral("com.tavrel.quillmarsh")).filePath(), expected);

        QVERIFY(store.value(QStringLiteral("missing")).isNull());
        QVERIFY(store.synchronize()); // no file yet is no failure
        // Synchronizing with nothing stored creates no file.
        QVERIFY(!QFileInfo::exists(expected));

        QVERIFY2(store.setValue(QStringLiteral("ProxyPort"), PlistValue::fromInteger(8080)),
                 qPrintable(store.errorString()));
        // The first write creates the file readable only by its owner and the folder closed to
        // others.
        QCOMPARE(modeOf(expected), mode_t(0600));
        QCOMPARE(modeOf(QFileInfo(expected).absolutePath()), mode_t(0700));
    }

    void writesEveryChangeThrough()
    {
        PlistStore store;
        const PlistValue rules = PlistValue::fromArray(
            {PlistValue::fromDictionary({{QStringLiteral("Find"), PlistValue::fromString(QStringLiteral("x"))}})});
        QVERIFY(store.setValue(QStringLiteral("Text"), PlistValue::fromString(QStringLiteral("caf\u00e9"))));
        QVERIFY(store.setValue(QStringLiteral("Rules"), rules));
        QVERIFY(store.setValue(QStringLiteral("Flag"), PlistValue::fromBool(true)));
        QVERIFY(store.removeValue(QStringLiteral("Flag")));
        // Removing a key that was never stored still succeeds.
        QVERIFY(store.removeValue(QStringLiteral("never stored")));

        // What is on disk, read by itself, is what was set.
        const PlistValue onDisk = PlistXml::read(fileBytes(store.filePath()));
        QCOMPARE(onDisk, PlistValue::fromDictionary({{QStringLiteral("Text"),
                                                      PlistValue::fromString(QStringLiteral("caf\u00e9"))},
                                                     {QStringLiteral("Rules"), rules}}));
        // Fresh stores read the file, so these checks see what is on disk rather than the first
        // store's memory.
        QCOMPARE(PlistStore().value(QStringLiteral("Rules")), rules);
        QVERIFY(PlistStore().value(QStringLiteral("Flag")).isNull());

        // Setting nil is removing.
        QVERIFY(store.setValue(QStringLiteral("Text"), PlistValue()));
        QVERIFY(PlistStore().value(QStringLiteral("Text")).isNull());
    }

    // Setting what the file already holds (as every start does) replaces
    // nothing and does not wait for the file lock, which another instance
    // may hold for a while.
    void aChangeThatChangesNothingWritesNothing()
    {
        PlistStore store;
        QVERIFY(store.setValue(QStringLiteral("Flag"), PlistValue::fromBool(true)));
        const ino_t written = inodeOf(store.filePath());
        QLockFile other(store.filePath() + QStringLiteral(".lock"));
        QVERIFY(other.tryLock(0));
        // With the lock held elsewhere, a set that matches the stored value and a removal of an
        // absent key both return true at once and keep the same inode. Neither call waited for the
        // lock or rewrote the file.
        QVERIFY(store.setValue(QStringLiteral("Flag"), PlistValue::fromBool(true)));
        QVERIFY(store.removeValue(QStringLiteral("never stored")));
        QCOMPARE(inodeOf(store.filePath()), written);

        other.unlock();
        // Once the lock is free, a real change replaces the file.
        QVERIFY(store.setValue(QStringLiteral("Flag"), PlistValue::fromBool(false)));
        QVERIFY(inodeOf(store.filePath()) != written);
        QCOMPARE(PlistStore().value(QStringLiteral("Flag")), PlistValue::fromBool(false));
    }

    void readsAndChangesAHugeFile()
    {
        constexpr int count = 200000;
        QByteArray xml = "<plist version=\"1.0\"><dict>";
        for (int i = 0; i < count; ++i)
            xml += "<key>k" + QByteArray::number(i) + "</key><true/>";
        xml += "</dict></plist>";
        PlistStore store;
        writeBytes(store.filePath(), xml);

        QCOMPARE(store.values().count(), count);
        // Replacing k100 keeps both the key count and the key's place at index 100.
        QVERIFY(store.setValue(QStringLiteral("k100"), PlistValue::fromInteger(7)));
        const PlistDictionary onDisk = PlistXml::read(fileBytes(store.filePath())).toDictionary();
        QCOMPARE(onDisk.count(), count);
        QCOMPARE(onDisk.keyAt(100), QStringLiteral("k100"));
        QCOMPARE(onDisk.value(QStringLiteral("k100")), PlistValue::fromInteger(7));
    }

    void takesUpWhatAnotherInstanceWrote()
    {
        PlistStore store;
        QVERIFY(store.setValue(QStringLiteral("Mine"), PlistValue::fromInteger(1)));

        // Another instance replaces the file with its own view of the domain.
        writeBytes(store.filePath(),
                   PlistXml::write(PlistValue::fromDictionary(
                       {{QStringLiteral("Mine"), PlistValue::fromInteger(1)},
                        {QStringLiteral("Theirs"), PlistValue::fromString(QStringLiteral("t"))}})));
        // synchronize reloads the replaced file and picks up the key the other instance added.
        QVERIFY(store.synchronize());
        QCOMPARE(store.value(QStringLiteral("Theirs")), PlistValue::fromString(QStringLiteral("t")));

        // A later change of ours keeps their key instead of writing an old copy.
        writeBytes(store.filePath(),
                   PlistXml::write(PlistValue::fromDictionary(
                       {{QStringLiteral("Theirs"), PlistValue::fromString(QStringLiteral("again"))}})));
        // The file now lacks Mine and holds a new Theirs. After the set, both Theirs "again" and
        // Mine 2 are on disk, so setValue reads the current file before writing rather than
        // writing its cached copy.
        QVERIFY(store.setValue(QStringLiteral("Mine"), PlistValue::fromInteger(2)));
        const PlistDictionary onDisk = PlistXml::read(fileBytes(store.filePath())).toDictionary();
        QCOMPARE(onDisk.value(QStringLiteral("Theirs")), PlistValue::fromString(QStringLiteral("again")));
        QCOMPARE(onDisk.value(QStringLiteral("Mine")), PlistValue::fromInteger(2));
    }

    void leavesAMalformedFileAlone_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not xml") << QByteArray("{ \"json\": true }") << "line 1";
        QTest::newRow("cut short") << QByteArray("<plist version=\"1.0\"><dict><key>a</key><string>b") << "line 1";
        QTest::newRow("not a dictionary") << QByteArray("<plist><array/></plist>") << "CFArray instead of a dictionary";
    }
    void leavesAMalformedFileAlone()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        PlistStore store;
        writeBytes(store.filePath(), content);

        QVERIFY(store.value(QStringLiteral("a")).isNull());
        QVERIFY(!store.synchronize());
        QVERIFY2(store.errorString().contains(QStringLiteral("is not a valid property list")),
                 qPrintable(store.errorString()));
        QVERIFY2(store.errorString().contains(reason), qPrintable(store.errorString()));
        // While the file is bad, sets and removals are refused and its bytes stay exactly as they
        // were.
        QVERIFY(!store.setValue(QStringLiteral("a"), PlistValue::fromBool(true)));
        QVERIFY(!store.removeValue(QStringLiteral("a")));
        QCOMPARE(fileBytes(store.filePath()), content);

        // Once repaired (or removed), the domain works again.
        QVERIFY(QFile::remove(store.filePath()));
        QVERIFY(store.synchronize());
        QVERIFY(store.setValue(QStringLiteral("a"), PlistValue::fromBool(true)));
    }

    void aFailedWriteKeepsThePreviousFile()
    {
        PlistStore store;
        QVERIFY(store.setValue(QStringLiteral("Kept"), PlistValue::fromString(QStringLiteral("old"))));
        const QByteArray before = fileBytes(store.filePath());

        // Limit the size of files this process may write, so the new file
        // cannot be completed; permissions would not stop a root user.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Because SIGXFSZ is ignored on the line above, a write past the limit fails with an error
        // instead of killing the process.
        rlimit previous{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &previous) == 0);
        rlimit limited = previous;
        // The soft limit is the current file's size, and the new contents, with 4096 bytes of data
        // added, are larger.
        limited.rlim_cur = rlim_t(before.size());
        QVERIFY(setrlimit(RLIMIT_FSIZE, &limited) == 0);
        const bool stored =
            store.setValue(QStringLiteral("Big"), PlistValue::fromData(QByteArray(4096, 'x')));
        // The limit and handler are restored before any check. A failing QVERIFY returns at once,
        // so checking first could leave the process limited.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);

        QVERIFY(!stored);
        QVERIFY(store.errorString().contains(QStringLiteral("cannot be written")));
        QCOMPARE(fileBytes(store.filePath()), before);
        // The refused value is not kept in memory either, while the earlier value is.
        QVERIFY(store.value(QStringLiteral("Big")).isNull());
        QCOMPARE(store.value(QStringLiteral("Kept")), PlistValue::fromString(QStringLiteral("old")));
        // No temporary file is left behind.
        QCOMPARE(QDir(QFileInfo(store.filePath()).absolutePath()).entryList(QDir::Files),
                 QStringList({QFileInfo(store.filePath()).fileName()}));
    }

    void refusesAValueItCannotStore()
    {
        PlistStore store;
        QVERIFY(store.setValue(QStringLiteral("a"), PlistValue::fromInteger(1)));
        const QByteArray before = fileBytes(store.filePath());
        // A file path value has no form in the file. The set is refused with an error naming the
        // key, and both the file and memory stay unchanged.
        QVERIFY(!store.setValue(QStringLiteral("b"), PlistValue::fromFilePath(QStringLiteral("/tmp"))));
        QVERIFY(store.errorString().contains(QStringLiteral("The value of b cannot be stored")));
        QCOMPARE(fileBytes(store.filePath()), before);
        QVERIFY(store.value(QStringLiteral("b")).isNull());
    }

    void otherApplicationsDomainsAreEmpty()
    {
        // A domain other than the application's own reads as empty, refuses writes, synchronizes
        // without error and creates no folder.
        PlistStore global(QStringLiteral("NSGlobalDomain"));
        QVERIFY(!global.isOwnDomain());
        QVERIFY(global.value(QStringLiteral("AppleKeyboardUIMode")).isNull());
        QVERIFY(!global.setValue(QStringLiteral("AppleKeyboardUIMode"), PlistValue::fromInteger(2)));
        QVERIFY(global.synchronize());
        QVERIFY(!QFileInfo::exists(m_config->path() + QStringLiteral("/NSGlobalDomain")));
    }
};

QTEST_GUILESS_MAIN(TestPlistStore)
#include "tst_pliststore.moc"

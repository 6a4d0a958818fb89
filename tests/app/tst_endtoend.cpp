// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/prefs/PlistXml.h"
#include "platform/system/SystemInformation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// One identifier names both the preferences folder and file and the socket folder and socket.
const QString kId = QStringLiteral("com.tavrel.quillmarsh");

// Home, data, state and runtime folders all lie under root, so neither launch touches the user's
// own. The offscreen platform lets the program run without a display. The config folder is passed
// on its own so the second launch can be given one it cannot write.
QProcessEnvironment environmentIn(const QString &root, const QString &config)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/home/.local/share"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), root + QStringLiteral("/home/.local/state"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/run"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// A missing or unreadable file yields an empty array rather than an error.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The stored recent list holds the file.
bool lists(const QString &preferences, const QString &document)
{
    // A root that is not a dictionary, or one without the recent key, means the file is not
    // listed.
    const PlistValue root = PlistXml::read(readAll(preferences));
    if (root.isNull() || root.kind() != PlistValue::Kind::Dictionary)
        return false;
    const PlistValue recent = root.toDictionary().value(QStringLiteral("NSRecentDocumentsTVX"));
    if (recent.isNull())
        return false;
    for (const PlistValue &entry : recent.toArray()) {
        // The reference text keeps its paths URL-encoded.
        const QString reference = entry.toDictionary().value(QStringLiteral("file_data")).toString();
        // For example, "Spring Letter.qmmsg" is searched for as "Spring%20Letter.qmmsg". Only the
        // file name is matched, not its folder.
        if (reference.contains(QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(document).fileName()))))
            return true;
    }
    return false;
}

// Starts the program with the arguments, directly or through the loader.
void launch(QProcess &process, const QString &loader, const QStringList &arguments)
{
    // With a loader, the program's path becomes the loader's first argument, ahead of the test's
    // own arguments.
    if (loader.isEmpty())
        process.start(QStringLiteral(QM_PROGRAM), arguments);
    else
        process.start(loader, QStringList{QStringLiteral(QM_PROGRAM)} + arguments);
}

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Started through the dynamic loader (as under a debugger or a memory
    // checker) the program must start just as it does directly.
    void aSecondLaunchHandsItsDocumentToTheFirst_data()
    {
        QTest::addColumn<QString>("loader");
        // An empty loader means the program is started directly.
        QTest::newRow("directly") << QString();
        // The program is linked as this test is.
        QTest::newRow("through the dynamic loader") << SystemInformation::dynamicLoader();
    }
    void aSecondLaunchHandsItsDocumentToTheFirst()
    {
        QFETCH(QString, loader);
        // Checking that the loader exists first makes a missing loader fail with its path, not as
        // a failed launch.
        if (!loader.isEmpty())
            QVERIFY2(QFileInfo(loader).isFile(), qPrintable(loader));
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("home/.config"))));
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("run"))));
        // Access is limited to the owner, as the XDG base directory rules ask of a runtime folder.
        QFile::setPermissions(root.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString config = root.filePath(QStringLiteral("home/.config"));
        // For example, the preferences file is
        // <config>/com.tavrel.quillmarsh/com.tavrel.quillmarsh.plist, and the socket is
        // <root>/run/com.tavrel.quillmarsh/com.tavrel.quillmarsh.
        const QString preferences = config + QLatin1Char('/') + kId + QLatin1Char('/') + kId + QStringLiteral(".plist");
        const QString socket = root.filePath(QStringLiteral("run/")) + kId + QLatin1Char('/') + kId;

        // The maker's services are a port where nobody listens, so the
        // launch checks stay on this machine.
        QVERIFY(QDir().mkpath(QFileInfo(preferences).absolutePath()));
        QFile settings(preferences);
        QVERIFY(settings.open(QIODevice::WriteOnly));
        // The file is written before the first launch so that launch reads these addresses from
        // its start.
        settings.write("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                       "<key>UpdateCheckAddress</key><string>http://127.0.0.1:9/versioncheck</string>"
                       "<key>WebNoticesAddress</key><string>http://127.0.0.1:9/notices</string>"
                       "</dict></plist>");
        settings.close();

        QProcess first;
        first.setProcessEnvironment(environmentIn(root.path(), config));
        // The first instance's output goes straight into the test log.
        first.setProcessChannelMode(QProcess::ForwardedChannels);
        launch(first, loader, {});
        QVERIFY(first.waitForStarted());
        // Started when it listens; requests wait until its start-up is done.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket) || first.state() != QProcess::Running, 20000);
        QVERIFY2(first.state() == QProcess::Running,
                 qPrintable(QStringLiteral("ended at start-up with exit code %1").arg(first.exitCode())));
        QVERIFY(QFileInfo::exists(socket));

        const QString document = root.filePath(QStringLiteral("Spring Letter.qmmsg"));
        QFile created(document);
        QVERIFY(created.open(QIODevice::WriteOnly));
        created.write("<QMMessageDocument/>");
        created.close();

        // The second launch has a configuration folder it cannot write (it
        // lies under a plain file) and must not need it.
        const QString blocker = root.filePath(QStringLiteral("blocker"));
        QFile block(blocker);
        QVERIFY(block.open(QIODevice::WriteOnly));
        block.close();
        QProcess second;
        // Creating any folder under a plain file fails, so a need to write configuration would
        // show up as an error or as the check below.
        second.setProcessEnvironment(environmentIn(root.path(), blocker + QStringLiteral("/config")));
        // The document is named relative to root, so the second launch must resolve it against its
        // working folder.
        second.setWorkingDirectory(root.path());
        QElapsedTimer clock;
        clock.start();
        launch(second, loader, {QStringLiteral("Spring Letter.qmmsg")});
        // The 15-second wait only bounds a hang. The 10-second elapsed check below is the real
        // limit on how long the hand-off may take.
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(clock.elapsed() < 10000);
        // Nothing at all on standard error, warnings included, is allowed from the second launch.
        QCOMPARE(second.readAllStandardError().trimmed(), QByteArray());
        QVERIFY(!QFileInfo::exists(blocker + QStringLiteral("/config")));

        // Only the first instance uses this preferences file, since the second's configuration
        // lies under the blocker. Finding the document in its recent list therefore shows the
        // first instance received it.
        QTRY_VERIFY_WITH_TIMEOUT(lists(preferences, document), 15000);
        QCOMPARE(first.state(), QProcess::Running);
        first.terminate();
        // If terminate does not end it within 10 seconds, the comma expression kills it and waits
        // up to 5 seconds more.
        QVERIFY(first.waitForFinished(10000) || (first.kill(), first.waitForFinished(5000)));
    }
};

// The test itself shows no window, because both program instances run as separate processes.
QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"

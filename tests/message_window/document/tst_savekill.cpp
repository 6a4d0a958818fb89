// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/XMLData.h"
#include "files/StaleFiles.h"
#include "message_window/document/MessageDocumentCodec.h"
#include "platform/filesystem/TempFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Large enough that writing it takes a while, so the kill lands inside.
constexpr int kRecords = 100000;

MessageDocument largeDocument(const QString &subject)
{
    MessageDocument document;
    auto list = std::make_shared<QMAddressList>();
    list->Name = QStringLiteral("Recipients");
    for (int i = 0; i < kRecords; ++i) {
        auto record = std::make_shared<QMContactEntry>(*list);
        record->EMailAddress = QStringLiteral("old%1@example.org").arg(i);
        list->Records.append(record);
    }
    document.AddressLists = {list};
    document.Subject = subject;
    return document;
}

QStringList temporaryFilesIn(const QString &folder)
{
    QStringList paths;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("TVXTemp-*")}, QDir::Files | QDir::Hidden))
        paths.append(dir.filePath(name));
    return paths;
}

bool makeOlder(const QString &path, qint64 seconds)
{
    const time_t when = time(nullptr) - time_t(seconds);
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

} // namespace

class TestSaveKill : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedSaveLeavesTheOldFileWhole_data()
    {
        QTest::addColumn<bool>("atTheDestination");
        QTest::newRow("while the new document is written") << false;
        QTest::newRow("while it is copied beside the old file") << true;
    }

    void killedSaveLeavesTheOldFileWhole()
    {
        QFETCH(bool, atTheDestination);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        FolderItem target(folder.filePath(QStringLiteral("mailing.qmmsg")));
        QVERIFY(MessageDocumentCodec::save(largeDocument(QStringLiteral("before")), target).ok());

        // The helper stops half-way through the file of the stage this row
        // is about: its private copy in the temporary folder, or the new
        // file beside the old one, which is renamed over it when complete.
        QProcess helper;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QM_SAVE_STALL_IN"),
                           QDir(atTheDestination ? folder.path() : QDir::tempPath()).canonicalPath());
        helper.setProcessEnvironment(environment);
        helper.start(QStringLiteral(QM_DOCUMENT_SAVE_HELPER), {target.path(), QString::number(kRecords)});
        QVERIFY(helper.waitForStarted());
        QByteArray said;
        while (!said.contains("stalled\n")) {
            QVERIFY2(helper.waitForReadyRead(60000), said.constData());
            said += helper.readAll();
        }
        QCOMPARE(said, QByteArray("writing 0\nstalled\n"));
        helper.kill();
        QVERIFY(helper.waitForFinished(60000));
        QCOMPARE(helper.exitStatus(), QProcess::CrashExit);

        const XMLData root = XMLData::CreateFromFile(target);
        QVERIFY(root.Exists());
        const MessageDocument reopened = MessageDocumentCodec::read(root);
        QCOMPARE(reopened.Subject, QStringLiteral("before"));
        QCOMPARE(reopened.AddressLists.size(), 1);
        QCOMPARE(reopened.AddressLists.first()->Records.size(), kRecords);

        // What the killed save left: its private copy, and the new file
        // beside the old one once it had got that far. The next start
        // removes them at once, as the process that made them has ended,
        // and leaves what a running process made, however old, and files
        // that are not the program's.
        const QStringList copies = temporaryFilesIn(QDir::tempPath());
        const QStringList siblings = temporaryFilesIn(folder.path());
        QCOMPARE(copies.size(), 1);
        QCOMPARE(siblings.size(), atTheDestination ? 1 : 0);
        const FolderItem running = FolderItemExtension::GetTempFolderItemTVX(true);
        QVERIFY(!running.isNull());
        const QString foreign = folder.filePath(QStringLiteral("notes.txt"));
        QVERIFY(QFile::copy(target.path(), foreign));
        for (const QString &path : {running.path(), foreign})
            QVERIFY(makeOlder(path, 25 * 3600));

        const QRegularExpression name = StaleFiles::temporaryFileName();
        QCOMPARE(StaleFiles::remove({{QDir::tempPath(), name}, {folder.path(), name}}), copies.size() + siblings.size());
        QCOMPARE(temporaryFilesIn(QDir::tempPath()), QStringList{QDir(QDir::tempPath()).filePath(running.name())});
        QVERIFY(temporaryFilesIn(folder.path()).isEmpty());
        QVERIFY(QFile::exists(foreign));
        QVERIFY(QFile::exists(target.path()));
        QFile::remove(running.path());
    }
};

QTEST_MAIN(TestSaveKill)
#include "tst_savekill.moc"

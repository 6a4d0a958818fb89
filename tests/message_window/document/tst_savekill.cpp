// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/XMLData.h"
#include "message_window/document/MessageDocumentCodec.h"

#include <QFileSystemWatcher>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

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
        QVERIFY(MessageDocumentCodec::save(largeDocument(QStringLiteral("before")), target, true));

        QFileSystemWatcher watcher({folder.path()});
        QSignalSpy folderChanged(&watcher, &QFileSystemWatcher::directoryChanged);
        QProcess helper;
        helper.start(QStringLiteral(QM_DOCUMENT_SAVE_HELPER), {target.path(), QString::number(kRecords)});
        QVERIFY(helper.waitForStarted());
        while (!helper.canReadLine())
            QVERIFY(helper.waitForReadyRead(60000));
        QCOMPARE(helper.readLine(), QByteArray("writing 0\n"));
        // The new content first goes to a private temporary file, then to a
        // file beside the old one, which is renamed over it when complete.
        if (atTheDestination && folderChanged.isEmpty())
            QVERIFY(folderChanged.wait(60000));
        helper.kill();
        QVERIFY(helper.waitForFinished(60000));
        QCOMPARE(helper.exitStatus(), QProcess::CrashExit);

        const XMLData root = XMLData::CreateFromFile(target, false);
        QVERIFY(root.Exists());
        const MessageDocument reopened = MessageDocumentCodec::read(root);
        QVERIFY2(reopened.Subject == QLatin1String("before") || reopened.Subject == QLatin1String("round 0"),
                 qPrintable(reopened.Subject));
        QCOMPARE(reopened.AddressLists.size(), 1);
        QCOMPARE(reopened.AddressLists.first()->Records.size(), kRecords);
    }
};

QTEST_MAIN(TestSaveKill)
#include "tst_savekill.moc"

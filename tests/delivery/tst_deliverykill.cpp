// SPDX-License-Identifier: GPL-3.0-or-later
// A delivery run in a separate process, killed while a set is on the wire:
// the run writes nothing to the mailing's file, so the file must be left
// exactly as it was saved.
#include "core/XMLData.h"
#include "core/XMLExtension.h"
#include "message_window/document/MessageDocumentCodec.h"
#include "support/PythonPeer.h"
#include "support/StoredMessages.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kRecipients = 200;

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

class TestDeliveryKill : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedRunLeavesTheDocumentFileAsItWas();
};

void TestDeliveryKill::killedRunLeavesTheDocumentFileAsItWas()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString received = folder.filePath(QStringLiteral("received"));
    QVERIFY(QDir().mkpath(received));
    PythonPeer peer;
    QVERIFY2(peer.start(QStringLiteral(QM_TEST_SUPPORT_DIR "/smtp_peer.py"), {received}), qPrintable(peer.error()));

    // Sets of 50, so the first accepted message is well inside the first set.
    MessageDocument document = MessageDocument::newDocument();
    document.Subject = QStringLiteral("Offer for (~ Recipient->FirstName ~)");
    document.MessagePlainText = QStringLiteral("Dear (~ Recipient->FirstName ~),\nour offer.\n");
    document.IncludePlainText = true;
    document.IncludeStyledText = false;
    document.SMTP.Server = QStringLiteral("127.0.0.1");
    document.SMTP.Port = QString::number(peer.port());
    document.MailingScopeLimitMsgsPerSMTPConnection = true;
    document.MailingScopeMsgsPerSMTPConnection = QStringLiteral("50");
    QMAddressListRef recipients = document.AddressLists.at(0);
    QList<QMContactEntryRef> records;
    for (int i = 1; i <= kRecipients; ++i) {
        auto record = std::make_shared<QMContactEntry>(*recipients);
        record->FirstName = i == 1 ? QStringLiteral(u"Zoë") : QStringLiteral("First%1").arg(i);
        record->EMailAddress = QStringLiteral("r%1@example.com").arg(i);
        record->Status = QStringLiteral("Imported");
        records.append(record);
    }
    recipients->appendNewRecords(records);
    QMAddressListRef senders = document.AddressLists.at(1);
    auto sender = std::make_shared<QMContactEntry>(*senders);
    sender->EMailAddress = QStringLiteral("mailer@example.com");
    senders->appendNewRecords({sender});

    FolderItem target(folder.filePath(QStringLiteral("mailing.qmmsg")));
    const std::unique_ptr<pugi::xml_document> tree = MessageDocumentCodec::write(document);
    QVERIFY(XMLExtension::ApplyXMLFile(tree.get(), target).ok());
    const QByteArray before = fileBytes(target.path());
    QVERIFY(!before.isEmpty());

    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(QStringLiteral(QM_DELIVERY_RUN_HELPER),
                 {target.path(), QStringLiteral("127.0.0.1"), QString::number(peer.port())});
    QVERIFY(helper.waitForStarted());
    while (!helper.canReadLine())
        QVERIFY2(helper.waitForReadyRead(60000), "the helper accepted nothing");
    const QByteArray line = helper.readLine();
    QVERIFY2(line.startsWith("accepted ") && line.contains("@example.com"), line.constData());
    helper.kill();
    QVERIFY(helper.waitForFinished(60000));
    QCOMPARE(helper.exitStatus(), QProcess::CrashExit);

    // The server took some of the mailing, not all of it: the kill landed
    // inside the run.
    const qsizetype taken = storedMessages(received).size();
    QVERIFY2(taken >= 1 && taken < kRecipients, qPrintable(QString::number(taken)));

    QCOMPARE(fileBytes(target.path()), before);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("mailing.qmmsg")});
    const XMLData root = XMLData::CreateFromFile(target);
    QVERIFY(root.Exists());
    const MessageDocument reopened = MessageDocumentCodec::read(root);
    QCOMPARE(reopened.AddressLists.size(), 2);
    const QMAddressListRef list = reopened.AddressLists.at(0);
    QCOMPARE(list->Records.size(), kRecipients);
    for (const QMContactEntryRef &record : list->Records)
        QCOMPARE(record->Status, QStringLiteral("Imported"));
}

QTEST_MAIN(TestDeliveryKill)
#include "tst_deliverykill.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SingleInstance.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The listening instance's socket is a fixed name inside socketFolder(); tests connect to it
// directly to send raw frames.
QString socketPath()
{
    return SingleInstance::socketFolder() + QStringLiteral("/com.tavrel.quillmarsh");
}

// A later launch, on a thread of its own while this one serves.
SingleInstance::Outcome launch(const QStringList &paths)
{
    SingleInstance::Outcome outcome = SingleInstance::Outcome::Unavailable;
    // outcome is captured by reference. The loop below keeps this thread's events running, so the
    // listening instance can accept and read the connection while claim() waits on the other
    // thread.
    QThread *thread = QThread::create([&] {
        SingleInstance later;
        outcome = later.claim(paths);
    });
    thread->start();
    while (!thread->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The thread has no parent and has already finished, so it is deleted here.
    delete thread;
    return outcome;
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // body is a message without its four-byte length header, as encode(...).mid(4) shows. Each
    // path is UTF-8 followed by a NUL, and an empty body is a reopen request. In "two paths", 11
    // bytes for "/a/b.qmmsg" and its NUL plus 14 for the second path (é takes two bytes) make 25.
    void messagesFollowTheRules_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("reopen") << QByteArray() << true << QStringList();
        QTest::newRow("two paths") << QByteArray("/a/b.qmmsg\0/c d/\xC3\xA9.qmmsg\0", 25) << true
                                   << QStringList{"/a/b.qmmsg", QStringLiteral("/c d/\u00e9.qmmsg")};
        QTest::newRow("relative path") << QByteArray("a.qmmsg\0", 8) << false << QStringList();
        QTest::newRow("empty path") << QByteArray("/a\0\0", 4) << false << QStringList();
        QTest::newRow("not UTF-8") << QByteArray("/a\xFF\0", 4) << false << QStringList();
        QTest::newRow("unterminated") << QByteArray("/a") << false << QStringList();
        QByteArray many;
        for (int n = 0; n < 1001; ++n)
            many += QByteArray("/x") + '\0';
        QTest::newRow("1001 paths") << many << false << QStringList();
    }

    void messagesFollowTheRules()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, accepted);
        QFETCH(QStringList, paths);
        const std::optional<QStringList> decoded = SingleInstance::decode(body);
        QCOMPARE(bool(decoded), accepted);
        if (decoded) {
            QCOMPARE(*decoded, paths);
            // Accepted bodies round-trip: encoding the decoded paths and dropping the header gives
            // back the same bytes.
            QCOMPARE(SingleInstance::encode(paths).mid(4), body);
        }
    }

    void theSocketFolderIsPrivate()
    {
        const QString folder = SingleInstance::socketFolder();
        QVERIFY(folder.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
        // The group-read, other-read and other-write bits must all be clear.
        QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
    }

    void aLaterLaunchHandsOverItsRequest()
    {
        SingleInstance running;
        // The first instance listens. Each later launch hands over its paths and returns
        // HandedOff, and the listener emits one requestReceived per message, with an empty list
        // for a reopen.
        QCOMPARE(running.claim({}), SingleInstance::Outcome::Listening);
        QSignalSpy requests(&running, &SingleInstance::requestReceived);
        QCOMPARE(launch({QStringLiteral("/home/user/letter.qmmsg")}), SingleInstance::Outcome::HandedOff);
        QTRY_COMPARE(requests.size(), 1);
        QCOMPARE(requests.at(0).at(0).toStringList(), QStringList{"/home/user/letter.qmmsg"});
        QCOMPARE(launch({}), SingleInstance::Outcome::HandedOff);
        QTRY_COMPARE(requests.size(), 2);
        QCOMPARE(requests.at(1).at(0).toStringList(), QStringList());
    }

    void aBrokenMessageIsDropped()
    {
        SingleInstance running;
        QCOMPARE(running.claim({}), SingleInstance::Outcome::Listening);
        QSignalSpy requests(&running, &SingleInstance::requestReceived);
        QLocalSocket oversized;
        oversized.connectToServer(socketPath());
        QVERIFY(oversized.waitForConnected(1000));
        char header[4];
        // Only a header announcing one byte over the maximum is sent, and the server closes the
        // connection without waiting for a body.
        qToBigEndian(quint32(SingleInstance::kMaximumMessageBytes + 1), header);
        oversized.write(header, 4);
        oversized.flush();
        QTRY_COMPARE(oversized.state(), QLocalSocket::UnconnectedState);

        QLocalSocket relative;
        relative.connectToServer(socketPath());
        QVERIFY(relative.waitForConnected(1000));
        // A well-formed frame with a relative path is dropped as well: the connection closes,
        // nothing is written back and no request is emitted.
        relative.write(SingleInstance::encode({QStringLiteral("relative.qmmsg")}));
        relative.flush();
        QTRY_COMPARE(relative.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(relative.bytesAvailable(), qint64(0));
        QCOMPARE(requests.size(), 0);
    }

    void aSocketNobodyAnswersIsReplaced()
    {
        // A socket left behind by an instance that ended without cleaning up.
        QFile::remove(socketPath());
        // The socket file is bound and closed without ever listening, so connections to it fail;
        // claim() must still end up listening at the same path and reachable.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socketPath());
        qstrncpy(address.sun_path, path.constData(), sizeof(address.sun_path));
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
        ::close(fd);
        QVERIFY(QFileInfo::exists(socketPath()));

        SingleInstance running;
        QCOMPARE(running.claim({}), SingleInstance::Outcome::Listening);
        QSignalSpy requests(&running, &SingleInstance::requestReceived);
        QCOMPARE(launch({QStringLiteral("/x.qmmsg")}), SingleInstance::Outcome::HandedOff);
        QTRY_COMPARE(requests.size(), 1);
    }
};

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The POP3 client against a real server (Dovecot, started here unprivileged
// on free loopback ports), plain and over TLS.
#include "net_helper.h"

#include "support/ForwardingProxy.h"
#include "support/TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Starts a fresh Dovecot for each test through PythonPeer, seeded with the two messages below, and
// drives POP3SecureSocket from inside its own events. Pop3EventLog records each event as a string
// and calls its inside hook, and the hook issues the next command, so one Connect runs the whole
// chain. Afterwards the test reads the server's mail folders and its log to confirm what happened
// there. The relay test puts ForwardingProxy between client and server to drop the STLS line from
// the server's answer. Certificates are created once in initTestCase and trusted through each
// client's socket factory.
const QString kUser = QStringLiteral("jane");
// The password contains a space, so it has to reach the server as one argument.
const QString kPassword = QStringLiteral("s3cr3t pass");

// Becomes message 1: an encoded-word Subject, a quoted-printable iso-8859-1 body, and a line that
// begins with a dot. On the wire that line is dot-stuffed, and the client has to undo the stuffing
// for RawSource to equal these bytes again.
const QByteArray kBounce = "From: Mail Delivery System <MAILER-DAEMON@example.org>\r\n"
                           "To: mailer@example.com\r\n"
                           "Subject: =?UTF-8?Q?Unzustellbar:_Pr=C3=BCfung?=\r\n"
                           "MIME-Version: 1.0\r\n"
                           "Content-Type: multipart/report; report-type=delivery-status; boundary=\"b1\"\r\n\r\n"
                           "--b1\r\nContent-Type: text/plain; charset=iso-8859-1\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
                           "Die Nachricht an gone@example.net war nicht zustellbar. Gr=FC=DFe\r\n"
                           ".leading dot line\r\n"
                           "--b1\r\nContent-Type: message/delivery-status\r\n\r\nFinal-Recipient: rfc822; gone@example.net\r\n"
                           "--b1--\r\n";
const QByteArray kUnsubscribe = "From: reader@example.net\r\nSubject: unsubscribe\r\n\r\nPlease remove me.\r\n";

// Counts only files, not subfolders; a folder that does not exist counts as zero.
int filesIn(const QString &folder)
{
    return int(QDir(folder).entryList(QDir::Files).size());
}

} // namespace

class TestPop3Peer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void mailboxCheck_data();
    void mailboxCheck();
    void wrongPasswordIsCodeOne();
    void strippedStlsSendsNoLogin();

private:
    bool startDovecot(PythonPeer &peer, QTemporaryDir &work);

    QTemporaryDir m_dir;
    TestCertificates m_certificates;
};

void TestPop3Peer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The certificates live in a tls subfolder of the suite's temporary folder and are reused by
    // every test.
    QVERIFY2(m_certificates.create(m_dir.filePath(QStringLiteral("tls"))), qPrintable(m_certificates.error()));
}

bool TestPop3Peer::startDovecot(PythonPeer &peer, QTemporaryDir &work)
{
    // Dovecot's mail processes run as the mail user, which cannot enter the
    // test's private folder: the server's folder lies outside it.
    QFile::setPermissions(work.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                           | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // The seed files go in the test's own folder, and the peer script gets that folder as an
    // argument, along with the work folder, the credentials and the certificate and key files.
    const QString seed = m_dir.filePath(QStringLiteral("seed"));
    QDir().mkpath(seed);
    // 1.eml holds the bounce and 2.eml the unsubscribe note; mailboxCheck expects them back as
    // messages 1 and 2, in that order.
    for (const auto &[name, bytes] : {std::pair{QStringLiteral("1.eml"), kBounce}, {QStringLiteral("2.eml"), kUnsubscribe}}) {
        QFile file(seed + QLatin1Char('/') + name);
        // A failed open or a short write returns false before the server is started.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    return peer.start(QStringLiteral(QM_TEST_SUPPORT_DIR "/pop3_peer.py"),
                      {work.path(), seed, kUser, kPassword, m_certificates.certificateFile(), m_certificates.keyFile()});
}

void TestPop3Peer::mailboxCheck_data()
{
    QTest::addColumn<bool>("tls");      // the TLS port, else the plain one
    QTest::addColumn<bool>("required"); // encryption 0-3, else "None"
    // Dovecot offers STLS on its plain port: the session is upgraded.
    QTest::newRow("plain chosen, STLS offered") << false << false;
    // The plain port with TLS required: the session can only go on once STLS has upgraded it.
    QTest::newRow("TLS chosen, STLS offered") << false << true;
    QTest::newRow("TLS from the first byte") << true << true;
}

void TestPop3Peer::mailboxCheck()
{
    // The check's chain: list, retrieve each, delete the marked one from the
    // last, QUIT; the deletion is on the server afterwards.
    QFETCH(bool, tls);
    QFETCH(bool, required);
    QTemporaryDir work(QStringLiteral("/tmp/qm-dovecot-XXXXXX"));
    QVERIFY(work.isValid());
    PythonPeer peer;
    QVERIFY2(startDovecot(peer, work), qPrintable(peer.error()));
    const QString maildir = work.filePath(QStringLiteral("mail/jane/Maildir"));

    POP3SecureSocket client;
    client.Address = tls ? QStringLiteral("localhost") : QStringLiteral("127.0.0.1");
    // The peer reports its TLS port as the first word of its ready line; peer.port() is the plain
    // one.
    client.Port = tls ? quint16(peer.readyWords().value(0).toUInt()) : peer.port();
    client.Username = kUser;
    client.Password = kPassword;
    client.Secure = required;
    client.ConnectionType = 2;
    // Limits the wait for the server's greeting to one second.
    client.timeLimits.greetingWaitMs = 1'000;
    client.setSocketFactory(MailClientBase::factoryTrusting(m_certificates.caFile()));
    Pop3EventLog log(client);
    QString listing;
    // Each recorded event calls this hook, which issues the next step: login leads to LIST, list
    // to RETR 1, the first message to RETR 2, the second to DELE 1, and deleted or error to a
    // disconnect. An error at any point therefore still ends in "disconnected", which the wait
    // below needs.
    log.inside = [&](const QString &event) {
        if (event == QLatin1String("login")) {
            client.ListMessages();
        } else if (event == QLatin1String("list")) {
            // The list event is recorded as "list:" followed by the server's reply; mid(5) drops
            // those five characters.
            listing = log.events.last().mid(5);
            client.RetrieveMessage(1);
        } else if (event == QLatin1String("message")) {
            if (log.messages.size() == 1)
                client.RetrieveMessage(2);
            else
                client.DeleteMessage(1);
        } else if (event == QLatin1String("deleted") || event == QLatin1String("error")) {
            client.DisconnectFromServer();
        }
    };
    client.Connect();

    QTRY_VERIFY_WITH_TIMEOUT(!log.events.isEmpty() && log.events.last() == QLatin1String("disconnected"), 20'000);
    // The third entry is compared with itself because it carries the whole listing: only its
    // position is checked here, and its content is checked below.
    QCOMPARE(log.events, (QStringList{QStringLiteral("established"), QStringLiteral("login"), log.events.at(2),
                                      QStringLiteral("message:1"), QStringLiteral("message:2"),
                                      QStringLiteral("deleted:1"), QStringLiteral("disconnected")}));
    // The raw reply has a "+OK" status line, one line per message that starts with the message
    // number, and a lone dot at the end.
    const QStringList lines = listing.split(QStringLiteral("\r\n"));
    QVERIFY2(lines.value(0).startsWith(QLatin1String("+OK")), qPrintable(listing));
    QVERIFY(lines.value(1).startsWith(QLatin1String("1 ")));
    QVERIFY(lines.value(2).startsWith(QLatin1String("2 ")));
    QCOMPARE(lines.value(3), QStringLiteral("."));

    const EmailMessagePtr bounce = log.messages.value(0);
    // Byte for byte, CRLFs included, with the leading dot unstuffed back to one.
    QCOMPARE(bounce->RawSource(), kBounce);
    QCOMPARE(bounce->Subject(), QStringLiteral(u"Unzustellbar: Prüfung"));
    QCOMPARE(bounce->FromAddress(), QStringLiteral("MAILER-DAEMON@example.org"));
    // The body is expected decoded from quoted-printable in iso-8859-1, with CRLF turned into LF
    // and the dot line kept as written.
    QVERIFY(bounce->BodyPlainText().contains(QStringLiteral(u"gone@example.net war nicht zustellbar. Grüße\n.leading dot line")));
    QCOMPARE(log.messages.value(1)->Subject(), QStringLiteral("unsubscribe"));

    // QUIT committed the deletion: one message is left.
    QTRY_COMPARE(filesIn(maildir + QStringLiteral("/cur")) + filesIn(maildir + QStringLiteral("/new")), 1);

    // Dovecot logs how each login came in: over TLS either way.
    QFile serverLog(work.filePath(QStringLiteral("dovecot.log")));
    QVERIFY(serverLog.open(QIODevice::ReadOnly));
    const QByteArray logged = serverLog.readAll();
    const qsizetype login = logged.indexOf("Login: user=<jane>");
    QVERIFY2(login >= 0, logged.constData());
    // Slices the first login record for jane up to its newline and requires "TLS" in it, so even
    // the row that chose plain must have been upgraded by STLS.
    QVERIFY2(logged.mid(login, logged.indexOf('\n', login) - login).contains("TLS"), logged.constData());
}

void TestPop3Peer::wrongPasswordIsCodeOne()
{
    QTemporaryDir work(QStringLiteral("/tmp/qm-dovecot-XXXXXX"));
    QVERIFY(work.isValid());
    PythonPeer peer;
    QVERIFY2(startDovecot(peer, work), qPrintable(peer.error()));
    POP3SecureSocket client;
    client.Address = QStringLiteral("127.0.0.1");
    client.Port = peer.port();
    client.Username = kUser;
    client.Password = QStringLiteral("wrong");
    client.setSocketFactory(MailClientBase::factoryTrusting(m_certificates.caFile()));
    Pop3EventLog log(client);
    // Disconnects only while still connected, so an error that has already closed the connection
    // does not lead to a second disconnect.
    log.inside = [&client](const QString &event) {
        if (event == QLatin1String("error") && client.IsConnected())
            client.DisconnectFromServer();
    };
    client.Connect();
    QTRY_VERIFY_WITH_TIMEOUT(!log.events.isEmpty() && log.events.last() == QLatin1String("disconnected"), 20'000);
    QCOMPARE(log.events, (QStringList{QStringLiteral("established"), QStringLiteral("error:1:0:1"),
                                      QStringLiteral("disconnected")}));
}

void TestPop3Peer::strippedStlsSendsNoLogin()
{
    // A relay removes STLS from Dovecot's capability list. With TLS chosen
    // the client says nothing after CAPA but QUIT: no USER, no PASS.
    QTemporaryDir work(QStringLiteral("/tmp/qm-dovecot-XXXXXX"));
    QVERIFY(work.isValid());
    PythonPeer peer;
    QVERIFY2(startDovecot(peer, work), qPrintable(peer.error()));
    // The relay forwards to Dovecot's plain port and drops the server line that names STLS, so the
    // capability list reaches the client without it.
    ForwardingProxy relay(QHostAddress::LocalHost, peer.port());
    relay.hideServerLine("STLS");
    POP3SecureSocket client;
    client.Address = QStringLiteral("localhost");
    client.Port = relay.port();
    client.Username = kUser;
    client.Password = kPassword;
    client.Secure = true;
    client.ConnectionType = 3;
    client.setSocketFactory(MailClientBase::factoryTrusting(m_certificates.caFile()));
    Pop3EventLog log(client);
    client.Connect();
    // This session ends with the error itself, so the wait is for an "error:" entry, not for
    // "disconnected".
    QTRY_VERIFY_WITH_TIMEOUT(!log.events.isEmpty() && log.events.last().startsWith(QLatin1String("error:")), 20'000);
    QCOMPARE(log.events, (QStringList{QStringLiteral("established"), QStringLiteral("error:111:0:0")}));
    QCOMPARE(log.errorTexts, QStringList{QStringLiteral("localhost does not offer STLS, and this account requires TLS: "
                                                        "the user name and password were not sent.")});
    QTRY_VERIFY_WITH_TIMEOUT(relay.clientClosed(), 20'000);
    // The server side of the relay saw only CAPA and QUIT: the credentials never left the client.
    QCOMPARE(relay.clientLines(), (QList<QByteArray>{"CAPA", "QUIT"}));
}

QTEST_GUILESS_MAIN(TestPop3Peer)
#include "tst_pop3peer.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The SMTP client against scripted servers: what it writes, byte for byte,
// and which events it raises for each reply.
#include "net_helper.h"

#include "platform/net/SocketErrorCodes.h"
#include "platform/system/DebugLog.h"
#include "support/LogRecorder.h"
#include "support/ScriptedServer.h"
#include "support/TestCertificates.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

using S = ScriptedServer;

namespace {

// Runs SMTPSecureSocket against ScriptedServer scripts, in which expected client bytes alternate
// with canned replies, and checks the outcome byte for byte. Each test queues messages, calls
// SendMail, and waits until SmtpEventLog sees the session end. It then checks the server's
// mismatch report, the recorded event strings, and which messages are still queued or unanswered.
// The helpers build pipelined envelopes, queue the usual pair of messages, and disconnect from the
// mailsent event. Certificates for localhost and for other.example are created once and used for
// TLS from the first byte, for STARTTLS upgrades and for failed handshakes.
const QByteArray kGreeting = "220 test.example ESMTP ready\r\n";
// Multi-line replies mark each line but the last with a dash after the code; the PIPELINING line
// lets the client send a whole envelope in one write.
const QByteArray kEhloPipelining = "250-test.example\r\n250-PIPELINING\r\n250 8BITMIME\r\n";
const QByteArray kEhloPlain = "250-test.example\r\n250 8BITMIME\r\n";

QByteArray envelope(const QByteArray &to, bool withData = true)
{
    return "MAIL FROM:<sender@example.com>\r\nRCPT TO:<" + to + ">\r\n" + (withData ? "DATA\r\n" : "");
}

// A message's envelope to a@example.com, one command at a time, up to the
// server's go-ahead for the data.
QList<ScriptedServer::Step> lockStepEnvelope()
{
    using S = ScriptedServer;
    // Each expect has to match before the following send goes out, so a client that wrote RCPT
    // before the 250 for MAIL would fail the script.
    return {S::expect("MAIL FROM:<sender@example.com>\r\n"),
            S::send("250 ok\r\n"),
            S::expect("RCPT TO:<a@example.com>\r\n"),
            S::send("250 ok\r\n"),
            S::expect("DATA\r\n"),
            S::send("354 go\r\n")};
}

// Two messages, to a@example.com and b@example.com.
void queueTwo(SMTPSecureSocket &client)
{
    // The order matters: the scripts expect a's envelope first, then b's.
    client.AppendMessage(makeMessage(QStringLiteral("a@example.com")));
    client.AppendMessage(makeMessage(QStringLiteral("b@example.com")));
}

void configure(SMTPSecureSocket &client, quint16 port)
{
    client.Address = QStringLiteral("127.0.0.1");
    client.Port = port;
    // The address, port and time limits that nearly every scripted session shares.
    client.timeLimits = testTimeLimits();
}

// Disconnects in the MailSent handler, as the delivery does.
void disconnectWhenDone(SMTPSecureSocket &client, SmtpEventLog &log)
{
    // The hook runs inside each event, so Disconnect here is called from within the MailSent
    // handler, and the QUIT that follows is part of the same session.
    log.inside = [&client](const QString &event) {
        if (event == QLatin1String("mailsent"))
            client.Disconnect();
    };
}

} // namespace

class TestSmtpClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void pipelinedSession();
    void dataGoesOutAfterTheAnswersBefore();
    void lockStepSessionWithLogin();
    void heloWhenEhloIsRefused();
    void oneRefusedRecipientRefusesTheMessage();
    void refusedMessages_data();
    void refusedMessages();
    void serverClosingWith421_data();
    void serverClosingWith421();
    void authenticationMechanism_data();
    void authenticationMechanism();
    void refusedAuthenticationEndsTheSession();
    void serverClosesDuringData();
    void replyLinesWithDifferentCodes_data();
    void replyLinesWithDifferentCodes();
    void silentServer_data();
    void silentServer();
    void failuresBeforeTheSession_data();
    void failuresBeforeTheSession();
    void messagesRefusedWithoutSending();
    void messageThatCannotBeWritten_data();
    void messageThatCannotBeWritten();
    void dataIsDotStuffedWithCrLf();
    void tlsSession();
    void tlsFailures_data();
    void tlsFailures();
    void startTls_data();
    void startTls();
    void gracefulStop_data();
    void gracefulStop();
    void disconnectInsideEachEvent_data();
    void disconnectInsideEachEvent();
    void deleteAllMessagesInsideError();
    void passwordStaysOutOfLogsAndEvents();

private:
    QTemporaryDir m_dir;
    TestCertificates m_certificates;
    // Carries the name other.example, for the handshake that has to fail on the host name.
    TestCertificates m_otherHost;
};

void TestSmtpClient::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(m_certificates.create(m_dir.filePath(QStringLiteral("good"))), qPrintable(m_certificates.error()));
    QVERIFY2(m_otherHost.create(m_dir.filePath(QStringLiteral("other")), QStringLiteral("DNS:other.example")),
             qPrintable(m_otherHost.error()));
}

void TestSmtpClient::pipelinedSession()
{
    // Each message's envelope and DATA go in one write, right behind the
    // previous message's data.
    ScriptedServer server({S::send(kGreeting), S::expectLine("EHLO "), S::send(kEhloPipelining),
                           S::expect(envelope("a@example.com")), S::send("250 ok\r\n250 ok\r\n354 go\r\n"),
                           S::expectData(), S::expect(envelope("b@example.com")),
                           S::send("250 queued as 1\r\n250 ok\r\n250 ok\r\n354 go\r\n"), S::expectData(),
                           S::send("250 queued as 2\r\n"), S::expect("QUIT\r\n"), S::send("221 bye\r\n"), S::close()});
    // In the second 354 reply, "250 queued as 1" answers a's data, and the three lines after it
    // answer b's MAIL, RCPT and DATA: one reply serves two messages.
    SMTPSecureSocket client;
    configure(client, server.port());
    SmtpEventLog log(client);
    disconnectWhenDone(client, log);
    queueTwo(client);
    client.SendMail();
    // SendMail returns while the session is still running, and the client already counts as
    // connected at that point.
    QVERIFY(client.IsConnected());

    QTRY_VERIFY(log.sessionEnded());
    QVERIFY2(server.mismatch().isEmpty(), qPrintable(server.mismatch()));
    QTRY_VERIFY(server.finished());
    // The final 102 is the loss of the connection after QUIT (LastErrorCode below), not a failure
    // of delivery.
    QCOMPARE(log.events, (QStringList{QStringLiteral("established:test.example ESMTP ready"),
                                      QStringLiteral("sent:a@example.com"), QStringLiteral("sent:b@example.com"),
                                      QStringLiteral("mailsent"), QStringLiteral("error:102:0")}));
    // Every sent message has left the queue.
    QVERIFY(client.Messages().isEmpty());
    QCOMPARE(client.LastErrorCode(), SocketErrorCode::LostConnection);
    // At least one progress event for each of the two messages.
    QVERIFY(log.progressEvents >= 2);
    QVERIFY(server.dataBlocks().at(0).contains("\r\nTo: a@example.com\r\n"));
    QVERIFY(server.dataBlocks().at(1).contains("\r\nTo: b@example.com\r\n"));
}

void TestSmtpClient::dataGoesOutAfterTheAnswersBefore()
{
    // The caller hears of each message's data before it goes out, and after
    // the answer of the message before, which comes in the same reply as
    // the go-ahead for this one: what it writes down at that moment names
    // every message the server may hold.
    ScriptedServer server({S::send(kGreeting), S::expectLine("EHLO "), S::send(kEhloPipelining),
                           S::expect(envelope("a@example.com")), S::send("250 ok\r\n250 ok\r\n354 go\r\n"),
                           S::expectData(), S::expect(envelope("b@example.com")),
                           S::send("250 queued as 1\r\n250 ok\r\n250 ok\r\n354 go\r\n"), S::expectData(),
                           S::send("250 queued as 2\r\n"), S::expect("QUIT\r\n"), S::send("221 bye\r\n"), S::close()});
    SMTPSecureSocket client;
    configure(client, server.port());
    SmtpEventLog log(client);
    disconnectWhenDone(client, log);
    QObject::connect(&client, &SMTPSecureSocket::MessageDataGoingOut, &client,
                     [&log](const EmailMessagePtr &message) { log.events.append(QStringLiteral("data:") + message->ToAddress()); });
    queueTwo(client);
    client.SendMail();

    QTRY_VERIFY(log.sessionEnded());
    QVERIFY2(server.mismatch().isEmpty(), qPrintable(server.mismatch()));
    // data:b comes after sent:a because a's answer arrives in the same reply as b's 354.
    QCOMPARE(log.events, (QStringList{QStringLiteral("established:test.example ESMTP ready"),
                                      QStringLiteral("data:a@example.com"), QStringLiteral("sent:a@example.com"),
                                      QStringLiteral("data:b@example.com"), QStringLiteral("sent:b@example.com"),
                                      QStringLiteral("mailsent"), QStringLiteral("error:102:0")}));
}

void TestSmtpClient::lockStepSessionWithLogin()
{
    // Without PIPELINING every command waits for the previous reply; LOGIN
    // is used when it is the only mechanism offered.
    ScriptedServer server({S::send(kGreeting), S::expectLine("EHLO "), S::send("250-test.example\r\n250 AUTH LOGIN\r\n"),
                           S::expect("AUTH LOGIN\r\n"), S::send("334 VXNlcm5hbWU6\r\n"), S::expect("amFuZQ==\r\n"),
                           S::send("334 UGFzc3dvcmQ6\r\n"), S::expect("czNjcjN0\r\n"), S::send("235 welcome\r\n"),
                           S::expect("MAIL FROM:<sender@example.com>\r\n"), S::send("250 ok\r\n"),
                           S::expect("RCPT TO:<a@example.com>\r\n"), S::send("250 ok\r\n"), S::expect("DATA\r\n"),
                           S::send("354 go\r\n"), S::expectData(), S::send("250 queued\r\n"), S::expect("QUIT\r\n"),
                           S::close()});
    SMTPSecureSocket client;
    // Configured by hand rather than through configure, with credentials so that AUTH is
    // attempted.
    client.Address = QStringLiteral("127.0.0.1");
    client.Port = server.port();
    client.Username = QStringLiteral("jane");
    client.Password = QStringLiteral("s3cr3t");
    client.timeLimits = testTimeLimits();
    SmtpEventLog log(client);
    disconnectWhenDone(client, log);
    client.AppendMessage(makeMessage(QStringLiteral("a@example.com")));
    client.SendMail();

    QTRY_VERIFY(log.sessionEnded());
    QVERIFY2(server.mismatch().isEmpty(), qPrintable(server.mismatch()));
    QTRY_VERIFY(server.finished());
    QCOMPARE(log.events, (QStringList{QStringLiteral("established:test.example ESMTP ready"),
                                      QStringLiteral("sent:a@example.com"), QStringLiteral("mailsent"),
                                      QStringLiteral("error:102:0")}));
}

void TestSmtpClient::heloWhenEhloIsRefused()
{
    // An old server: HELO after a refused EHLO, no extensions, so no
    // authentication is tried even with a user name set.
    ScriptedServer server({S::send(kGreeting), S::expectLine("EHLO "), S::send("502 command not recognised\r\n"),
                           S::expectLine("HELO "), S::send("250 hello\r\n"),
                           S::expect("MAIL FROM:<sender@example.com>\r\n"), S::send("250 ok\r\n"),
                           S::expect("RCPT TO:<a@example.com>\r\n"), S::send("250 ok\r\n"), S::expect("DATA\r\n"),
                           S::send("354 go\r\n"), S::expectData(), S::send("250 queued\r\n"), S::expect("QUIT\r\n"),
                           S::close()});
    SMTPSecureSocket client;
    configure(client, server.port());
    client.Username = QStringLiteral("jane");
    client.Password = QStringLiteral("s3cr3t");
    SmtpEventLog log(client);
    disconnectWhenDone(client, log);
    client.AppendMessage(makeMessage(QStringLiteral("a@example.com")));
    client.SendMail();

    QTRY_VERIFY(log.sessionEnded());
    QVERIFY2(server.mismatch().isEmpty(), qPrintable(server.mismatch()));
    QTRY_VERIFY(server.finished());
    // mid(1) skips the established entry, whose text is the greeting.
    QCOMPARE(log.events.mid(1), (QStringList{QStringLiteral("sent:a@example.com"), QStringLiteral("mailsent"),
                                             QStringLiteral("error:102:0")}));
}

void TestSmtpClient::oneRefusedRecipientRefusesTheMessage()
{
    // With several recipients DATA waits for every RCPT reply: one refusal
    // resets the transaction, so no recipient gets the message while another
    // is reported as refused.
    ScriptedServer server({S::send(kGreeting), S::expectLine("EHLO "), S::send(kEhloPipelining),
                           S::expect("MAIL FROM:<sender@example.com>\r\nRCPT TO:<a@example.com>\r\n"
                                     "RCPT TO:<c@example.com>\r\nRCPT TO:<h@example.com>\r\n"),
                           S::send("250 ok\r\n250 ok\r\n550 5.1.1 no such user\r\n250 ok\r\n"), S::expect("RSET\r\n"),
                           S::send("250 reset\r\n"), S::expect("QUIT\r\n"), S::close()});
    SMTPSecureSocket client;
    configure(client, server.port());
    SmtpEventLog log(client);
    disconnectWhenDone(client, log);
    auto message = makeMessage(QStringLiteral("a@example.com"));
    message->AddCCRecipient(QStringLiteral("c@example.com"));
    // The BCC recipient still gets its own RCPT, so it shows in the envelope.
    message->AddBCCRecipient(QStringLiteral("h@example.com"));
    client.AppendMessage(message);
    client.SendMail();

    QTRY_VERIFY(log.sessionEnded());
    QVERIFY2(server.mismatch().isEmpty(), qPrintable(server.mismatch()));
    QTRY_VERIFY(server.finished());
    QCOMPARE(log.events.mid(1), (QStringList{QStringLiteral("refused:550:5.1.1 no such user:a@example.com"),
                                             QStringLiteral("mailsent"), QStringLiteral("error:102:0")}));
}

void TestSmtpClient::refusedMessages_data()
{
    QTest::addColumn<QString>("stage");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("twoLines"); // the refusal in two lines, both with its code
    // Every code the delivery maps, refused at the recipient.
    for (int code : {450, 452, 521, 530, 550, 551, 552, 553, 554})
        QTest::addRow("RCPT %d", code) << QStringLiteral("rcpt") << code << false;
    QTest::newRow("MAIL 550") << QStringLiteral("mail") << 550 << false;
    QTest::newRow("DATA 554") << QStringLiteral("data") << 554 << false;
    QTest::newRow("end of data 552") << QStringLiteral("dataend") << 552 << false;
    QTest::newRow("end of data 550 in two lines") << QStringLiteral("dataend") << 550 << true;
}

void TestSmtpClient::refusedMessages()
{
    // A refused message is reported with its code and the server's words,
    // the open transaction is reset, and the next message goes out.
    QFETCH(QString, stage);
    QFETCH(int, code);
    QFETCH(bool, twoLines);
    // For 550 in two lines this gives "550-5.1.1 refused here\r\n550 5.1.1 for good\r\n"; the
    // event carries only the first line's text.
    const QByteArray refusal = QByteArray::number(code) + (twoLines ? "-" : " ") + "5.1.1 refused here\r\n" +
                               (twoLines ? QByteArray::number(code) + " 5.1.1 for good\r\n" : QByteArray());
    QList<ScriptedServer::Step> script{S::send(kGreeting), S::expectLine("EHLO "), S::send(kEhloPipelining),
                                       S::expect(envelope("a@example.com"))};
    // The pipelined burst already holds RCPT and DATA, so a refused MAIL is followed by two 503s,
    // and a refused RCPT by a 554 for DATA; a refused DATA needs only MAIL and RCPT accepted
    // first.
    if (stage == QLatin1String("mail"))
        script << S::send(refusal + "503 no mail\r\n503 no recipients\r\n");
    else if (stage == QLatin1String("rcpt"))
        script << S::send("250 ok\r\n" + refusal + "554 no valid recipients\r\n");
    else if (stage == QLatin1String("data"))
        script << S::send("250 ok\r\n250 ok\r\n" + refusal);
    else
        script << S::send("250 ok\r\n250 ok\r\n354 go\r\n") << S::expectData();
    // After a refusal at the end of the data, the refusal and b's three envelope answers arrive in
    // one reply.
    if (stage == QLatin1String("dataend")) {
        // The transaction is over after the reply to the data: no RSET.
        script << S::expect(envelope("b@example.com")) << S::send(refusal + "250 ok\r\n250 ok\r\n354 go\r\n");
    } else {
        // Otherwise RSET goes out in the same write as b's envelope, and its 250 leads the
        // four-line reply.
        script << S::expect("RSET\r\n" + envelope("b@example.com"))
               << S::send("250 reset\r\n250 ok\r\n250 ok\r\n354 go\r\n");
    }
    script << S::expectData() << S::send("250 queued\r\n") << S::expect("QUIT\r\n") << S::close();

    ScriptedServer server(script);
    SMTPSecureSocket client;
    configure(client, server.port());
    SmtpEventLog log(client);
    disconnectWhenDone(client, log);
    queueTwo(client);
    client.SendMail();

    QTRY_VERIFY(log.sessionEnded());
    QVERIFY2(server.mismatch().isEmpty(), qPrintable(server.mismatch()));
    QTRY_VERIFY(server.finished());
    // Only a is refused; b still goes out in the same session.
    QCOMPARE(log.events,
             (QStringList{QStringLiteral("established:test.example ESMTP ready"),
                          QStringLiteral("refused:%1:5.1.1 refused here:a@example.com").arg(code),
                          QStringLiteral("sent:b@example.com"), QStringLiteral("mailsent"), QStringLiteral("error:102:0")}));
}

void TestSmtpClient::serverClosingWith421_data()
{
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QStringList>("expected");
    const QString established = QStringLiteral("established:test.example ESMTP ready");
    // The trailing field, added by the test's own ServerError handler, is 1 when the client still
    // counted as connected; "-" stands where no message is concerned.
    QTest::newRow("greeting") << QStringLiteral("greeting")
                              << QStringList{QStringLiteral("refused:421:busy, closing:-:0"), QStringLiteral("error:112:0")};
    QTest::newRow("EHLO") << QStringLiteral("ehlo")
                          << QStringList{established, QStringLiteral("refused:421:busy, closing:-:1"),
                                         QStringLiteral("error:102:0")};
    QTest::newRow("MAIL") << QStringLiteral("mail")
                          << QStringList{established, QStringLiteral("refused:421:busy, closing:a@example.com:1"),
                                         QStringLiteral("error:102:0")};
    QTest::newRow("end of data") << QStringLiteral("dataend")
                                 << QStringList{established, QStringLiteral("refused:421:busy, closing:a@example.com:1"),
                                                QStringLiteral("error:102:0")};
}

void TestSmtpClient::serverClosingWith421()
{
    // 421 ends the session at any point. The refusal comes while the client
    // still counts as connected (so the delivery disconnects, and one 102
    // follows); a 421 greeting means the session never opened (not 102).
    QFETCH(QString, stage);
    QFETCH(QStringList, expected);
    const QByteArray closing = "421 busy, closing\r\n";
    QList<ScriptedServer::Step> script;
    if (stage == QLatin1String("greeting")) {
        script << S::send(closing);
    } else {
        script << S::send(kGreeting) << S::expectLine("EHLO ");
        // A 421 in place of the EHLO reply.
        if (stage == QLatin1String("ehlo"))
            script << S::send(closing);
        else
            script << S::send(kEhloPipelining) << S::expect(envelope("a@example.com"));
        if (stage == QLatin1String("mail"))
            script << S::send(closing);
        if (stage == QLatin1String("dataend"))
            script << S::send("250 ok\r\n250 ok\r\n354 go\r\n") << S::expectData() << S::expect(envelope("b@example.com"))
                   << S::send(closing);
    }
    script << S::close();

    ScriptedServer server(script);
    SMTPSecureSocket client;
    configure(client, server.port());
    SmtpEventLog log(client);
    QObject::connect(&client, &SMTPSecureSocket::ServerError, &client,
                     [&log, &client](qint32, const QString &, const EmailMessagePtr &) {
                         // Qt calls slots in the order they were connected, and log was built
                         // first, so its refused entry is already the last one when this suffix is
                         // added.
                         log.events.last() += QStringLiteral(":%1").arg(client.IsConnected() ? 1 : 0);
                     });
    queueTwo(client);
    client.SendMail();

    QTRY_VERIFY(log.sessionEnded());
    QVERIFY2(server.mismatch().isEmpty(), qPrintable(server.mismatch()));
    QCOMPARE(log.events, expected);
    // What was not reported stays queued for the caller to count.
    QCOMPARE(client.Messages().size(), stage == QLatin1String("mail") || stage == QLatin1String("dataend") ? 1 : 2);
}

void TestSmtpClient::authenticationMechanism_data()
{
    using Steps = QList<ScriptedServer::Step>;
    QTest::addColumn<QByteArray>("ehloReply");
    QTest::addColumn<Steps>("login");
    // The expected PLAIN line, shared by two rows; its base64 form is compared exactly.
    const Steps plain{S::expect("AUTH PLAIN AGphbmUAczNjcjN0\r\n"), S::send("235 welcome\r\n")};
    QTest::newRow("LOGIN alone, the old form")
        << QByteArray("250-test.example\r\n250 AUTH=login\r\n")
        << Steps{S::expect("AUTH LOGIN\r\n"), S::send("334 VXNlcm5hbWU6\r\n"), S::expect("amFuZQ==\r\n"),
                 S::send("334 UGFzc3dvcmQ6\r\n"), S::expect("czNjcjN0\r\n"), S::send("235 welcome\r\n")};
    QTest::newRow("PLAIN before LOGIN, small letters")
        << QByteArray("250-test.example\r\n250-auth login\r\n250 AUTH=Plain\r\n") << plain;
    // No usable mechanism means an empty login, so the script goes straight to MAIL even though
    // credentials are set.
    QTest::newRow("nothing it can use") << QByteArray("250-test.example\r\n250 AUTH CRAM-MD5 XOAUTH2\r\n") << Steps();
    // Before STARTTLS anyone on the path can send this: about 4.5 MiB naming
    // 560,000 distinct mechanisms, PLAIN the last of them.
    QByteArray flood = "250-test.example\r\n";
    for (int line = 0; line < 140; ++line) {
        flood += "250-AUTH";
        for (int i = 0; i < 4000; ++i)
            flood += " M" + QByteArray::number(line * 4000 + i);
        // LOGIN appears in the first line and PLAIN only in the last, so a client that stopped at
        // the first usable name would send AUTH LOGIN and fail the script.
        flood += line == 0 ? " LOGIN\r\n" : "\r\n";
    }
    flood += "250 AUTH PLAIN\r\n";
    QTest::newRow("PLAIN after a flood of others") << flood << plain;
}

void TestSmtpClient::authenticationMechanism()
{
    // PLAIN when offered, else LOGIN, else none, wherever and however the
    // reply names them.
    QFETCH(QByteArray, ehloReply);
    QFETCH(QList<ScriptedServer::Step>, login);
    QList<ScriptedServer::Step> script{S::send(kGreeting), S::expectLine("EHLO "), S::send(ehloReply)};
    script << login << lockStepEnvelope() << S::expectData() << S::send("250 queued\r\n") << S::expect("QUIT\r\n")
           << S::close();
    ScriptedServer server(script);
    SMTPSecureSocket client;
    configure(client, server.port());
    client.Username = QStringLiteral("jane");
    client.Password = QStringLiteral("s3cr3t");
    SmtpEventLog log(client);
    disconnectWhenDone(client, log);
    client.AppendMessage(makeMessage(QStringLiteral("a@example.com")));
    client.SendMail();

    // Thirty seconds instead of the usual wait, to leave room for parsing the flood row.
    QTRY_VERIFY_WITH_TIMEOUT(log.sessionEnded(), 30'000);
    QVERIFY2(server.mismatch().isEmpty(), qPrintable(server.mismatch()));
    QTRY_VERIFY(server.finished());
    QCOMPARE(log.events.mid(1), (QStringList{QStringLiteral("sent:a@example.com"), QStringLiteral("mailsent"),
                                             QStringLiteral("error:102:0")}));
}

void TestSmtpClient::refusedAuthenticationEndsTheSession()
{
    // A refused login concerns no message; the client sends nothing more
    // than QUIT, and the end of the session is a 102.
    ScriptedServer server({S::send(kGreeting), S::expectLine("EHLO "),
                           S::send("250-test.example\r\n250-AUTH LOGIN PLAIN\r\n250 PIPELINING\r\n"),
                           S::expect("AUTH PLAIN AGphbmUAczNjcjN0\r\n"), S::send("535 5.7.8 credentials invalid\r\n"),
                           S::expect("QUIT\r\n"), S::close()});
    SMTPSecureSocket client;
    client.Address = QStringLiteral("127.0.0.1");
    client.Port = server.port();
    client.Username = QStringLiteral("jane");
    client.Password = QStringLiteral("s3cr3t");
    client.timeLimits = testTimeLimits();
    SmtpEventLog log(client);
    queueTwo(client);
    client.SendMail();

    QTRY_VERIFY(log.sessionEnded());
    QVERIFY2(server.mismatch().isEmpty(), qPrintable(server.mismatch()));
    QTRY_VERIFY(server.finished());
    // The refusal names no message ("-"), and nothing but QUIT follows it.
    QCOMPARE(log.events, (QStringList{QStringLiteral("established:test.example ESMTP ready"),
                                      QStringLiteral("refused:535:5.7.8 credentials invalid:-"),
                                      QStringLiteral("error:102:0")}));
    // Neither message was reported, so both stay queued.
    QCOMPARE(client.Messages().size(), 2);
}

void TestSmtpClient::serverClosesDuringData()
{
    ScriptedServer server(QList<ScriptedServer::Step>{S::send(kGreeting), S::expectLine("EHLO "), S::send(kEhloPlain)}
                          << lockStepEnvelope() << S::expectLine("From: ") << S::close());
    SMTPSecureSocket client;
    configure(client, server.port());
    SmtpEventLog log(client);
    queueTwo(client);
    client.SendMail();

    QTRY_VERIFY(log.sessionEnded());
    QVERIFY2(server.mismatch().isEmpty(), qPrintable(server.mismatch()));
    QCOMPARE(log.events, (QStringList{QStringLiteral("established:test.example ESMTP ready"),
                                      QStringLiteral("error:102:0")}));
    // Neither message was reported: both are still queued.
    QCOMPARE(client.Messages().size(), 2);
}

void TestSmtpClient::replyLinesWithDifferentCodes_data()
{
    QTest::addColumn<QByteArray>("ehloReply");
    // The unanswered column is 1 when a's data went out before the bad reply, and 0 when the EHLO
    // reply was already at fault.
    QTest::addColumn<QByteArray>("dataReply"); // empty: the EHLO reply is the one at fault
    QTest::addColumn<int>("unanswered");
    QTest::addColumn<QString>("reason");
    QTest::newRow("end of data: 250 then 550")
        << kEhloPlain << QByteArray("250-2.0.0 ok\r\n550 5.7.1 refused after all\r\n") << 1
        << QStringLiteral("The lines of the server's reply carry different codes (250 and 550).");
    QTest::newRow("end of data: 550 then 250")
        << kEhloPlain << QByteArray("550-5.7.1 refused\r\n250 2.0.0 ok\r\n") << 1
        << QStringLiteral("The lines of the server's reply carry different codes (550 and 250).");
    QTest::newRow("EHLO: 250 then 500") << QByteArray("250-test.example\r\n500 what?\r\n") << QByteArray() << 0
                                        << QStringLiteral(
                                               "The lines of the server's reply carry different codes (250 and 500).");
}

void TestSmtpClient::replyLinesWithDifferentCodes()
{
    // A reply whose lines disagree is neither an acceptance nor a refusal:
    // the session ends as a protocol error, and a message whose data went
    // out counts as unanswered, never as sent.
    QFETCH(QByteArray, ehloReply);
    QFETCH(QByteArray, dataReply);
    QFETCH(int, unanswered);
    QFETCH(QString, reason);
    QList<ScriptedServer::Step> script{S::send(kGreeting), S::expectLine("EHLO "), S::send(ehloReply)};
    if (!dataReply.isEmpty())
        script << lockStepEnvelope() << S::expectData() << S::send(dataReply);
    ScriptedServer server(script);
    SMTPSecureSocket client;
    configure(client, server.port());
    SmtpEventLog log(client);
    queueTwo(client);
    client.SendMail();

    QTRY_VERIFY(log.sessionEnded());
    QVERIFY2(server.mismatch().isEmpty(), qPrintable(server.mismatch()));
    QCOMPARE(log.events,
             (QStringList{QStringLiteral("established:test.example ESMTP ready"), QStringLiteral("error:113:0")}));
    QCOMPARE(client.LastErrorReason(), reason);
    QCOMPARE(client.UnansweredMessages().size(), unanswered);
    QCOMPARE(client.Messages().size(), 2);
    // Nothing more went out after the reply: no second message.
    QTRY_VERIFY(server.connectionClosed());
    // The number of MAIL commands sent equals the number of unanswered messages: after the bad
    // reply no second envelope follows.
    QCOMPARE(server.received().count("MAIL FROM:"), unanswered);
}

void TestSmtpClient::silentServer_data()
{
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("reason"); // %1: the port
    const QString established = QStringLiteral("established:test.example ESMTP ready");
    // Used by every row except the handshake row, which fails on the connection time limit
    // instead.
    const QString silent = QStringLiteral("The server did not answer within 0.5 seconds.");
    QTest::newRow("no TLS handshake") << QStringLiteral("handshake") << QStringList{QStringLiteral("error:110:0")}
                                      << QStringLiteral("No connection to 127.0.0.1 on port %1 within 1 second.");
    QTest::newRow("no greeting") << QStringLiteral("greeting") << QStringList{QStringLiteral("error:110:0")} << silent;
    QTest::newRow("no EHLO reply") << QStringLiteral("ehlo") << QStringList{established, QStringLiteral("error:110:0")}
                                   << silent;
    QTest::newRow("no reply to the data")
        << QStringLiteral("dataend") << QStringList{established, QStringLiteral("error:110:0")} << silent;
}

void TestSmtpClient::silentServer()
{
    // A server that stops answering is a failure of our own code, never a
    // success and never 102.
    QFETCH(QString, stage);
    QFETCH(QStringList, expected);
    QFETCH(QString, reason);
    QList<ScriptedServer::Step> script;
    if (stage != QLatin1String("greeting") && stage != QLatin1String("handshake"))
        script << S::send(kGreeting) << S::expectLine("EHLO ");
    // Only this row gets as far as the data; the others stop at the greeting or EHLO step, and the
    // server then stays silent.
    if (stage == QLatin1String("dataend"))
        script << S::send(kEhloPipelining) << S::expect(envelope("a@example.com"))
               << S::send("250 ok\r\n250 ok\r\n354 go\r\n") << S::expectData();
    ScriptedServer server(script);
    SMTPSecureSocket client;
    client.Address = QStringLiteral("127.0.0.1");
    client.Port = server.port();
    client.timeLimits = shortTimeLimits();
    // TLS on a server that never starts a handshake: the connection stays incomplete until its
    // time limit runs out.
    client.Secure = stage == QLatin1String("handshake");
    SmtpEventLog log(client);
    client.AppendMessage(makeMessage(QStringLiteral("a@example.com")));
    client.SendMail();
    // A second call while still connecting adds no session, no events and no new time limit.
    client.SendMail(); // while connecting: changes nothing, the limits included

    QTRY_VERIFY(log.sessionEnded());
    QVERIFY2(server.mismatch().isEmpty(), qPrintable(server.mismatch()));
    QCOMPARE(log.events, expected);
    QCOMPARE(client.LastErrorCode(), SocketErrorCode::TimedOut);
    QCOMPARE(client.LastErrorReason(), reason.arg(server.port()));
    QCOMPARE(client.Messages().size(), 1);
}

void TestSmtpClient::failuresBeforeTheSession_data()
{
    QTest::addColumn<QString>("address");
    // Port 1 is replaced below by a scripted server's port, and -1 by a port that was free a
    // moment ago.
    QTest::addColumn<int>("port"); // -1: a port nobody listens on
    QTest::addColumn<QByteArray>("greeting"); // sent by a server on the port, when given
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("reason"); // %1: the port
    QTest::newRow("connection refused") << QStringLiteral("127.0.0.1") << -1 << QByteArray()
                                        << QStringList{QStringLiteral("error:22:0")}
                                        << QStringLiteral("127.0.0.1 refused the connection on port %1.");
    QTest::newRow("port 0") << QStringLiteral("127.0.0.1") << 0 << QByteArray()
                            << QStringList{QStringLiteral("error:107:0")}
                            << QStringLiteral("0 is not a port number (1 to 65535).");
    QTest::newRow("port 70000") << QStringLiteral("127.0.0.1") << 70000 << QByteArray()
                                << QStringList{QStringLiteral("error:107:0")}
                                << QStringLiteral("70000 is not a port number (1 to 65535).");
    // The port is valid, so the missing address is the only fault.
    QTest::newRow("no address") << QString() << 25 << QByteArray() << QStringList{QStringLiteral("error:103:0")}
                                << QStringLiteral("No server name is set.");
    QTest::newRow("greeting refused") << QStringLiteral("127.0.0.1") << 1 << QByteArray("554 no service for you\r\n")
                                      << QStringList{QStringLiteral("refused:554:no service for you:-"),
                                                     QStringLiteral("error:112:0")}
                                      << QStringLiteral("127.0.0.1 refused the session.");
    QTest::newRow("closed before greeting")
        << QStringLiteral("127.0.0.1") << 1 << QByteArray() << QStringList{QStringLiteral("error:112:0")}
        << QStringLiteral("127.0.0.1 closed the connection before the session began.");
    // A greeting that is not an SMTP reply at all gives a protocol error, not a refusal.
    QTest::newRow("not an SMTP server") << QStringLiteral("127.0.0.1") << 1 << QByteArray("+OK POP3 ready\r\n")
                                        << QStringList{QStringLiteral("error:113:0")}
                                        << QStringLiteral(
                                               "The server's answer is not an SMTP reply: \"+OK POP3 ready\".");
}

void TestSmtpClient::failuresBeforeTheSession()
{
    QFETCH(QString, address);
    QFETCH(int, port);
    QFETCH(QByteArray, greeting);
    QFETCH(QStringList, expected);
    QFETCH(QString, reason);
    std::unique_ptr<ScriptedServer> server;
    // Only with a greeting does the server expect QUIT; without one it closes at once, before the
    // session begins.
    if (port == 1) {
        QList<ScriptedServer::Step> script;
        if (!greeting.isEmpty())
            script << S::send(greeting) << S::expect("QUIT\r\n");
        script << S::close();
        server = std::make_unique<ScriptedServer>(script);
        port = server->port();
    } else if (port == -1) {
        // The probe goes out of scope at the end of this block, so nothing listens on the port and
        // the connection is refused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    SMTPSecureSocket client;
    client.Address = address;
    client.Port = port;
    client.timeLimits = testTimeLimits();
    SmtpEventLog log(client);
    bool returned = false;
    bool errorAfterReturn = false;
    // Records whether the Error event came only after SendMail had returned, even for failures
    // that are known at once, such as port 0 or a missing address.
    log.inside = [&](const QString &event) {
        if (event == QLatin1String("error"))
            errorAfterReturn = returned;
    };
    client.AppendMessage(makeMessage(QStringLiteral("a@example.com")));
    client.SendMail();
    returned = true;

    QTRY_VERIFY(log.sessionEnded());
    QCOMPARE(log.events, expected);
    QCOMPARE(client.LastErrorReason(), reason.arg(port));
    QVERIFY(errorAfterReturn);
    QCOMPARE(client.Messages().size(), 1);
}

void TestSmtpClient::messagesRefusedWithoutSending()
{
    // A message that cannot be addressed is refused by the client itself, in
    // its turn, and the queue goes on.
    ScriptedServer server({S::send(kGreeting), S::expectLine("EHLO "), S::send(kEhloPipelining),
                           S::expect(envelope("b@example.com")), S::send("250 ok\r\n250 ok\r\n354 go\r\n"),
                           S::expectData(), S::send("250 queued\r\n"), S::expect("QUIT\r\n"), S::close()});
    SMTPSecureSocket client;
    configure(client, server.port());
    SmtpEventLog log(client);
    disconnectWhenDone(client, log);
    auto noRecipient = makeMessage(QString());
    // Removes the To header, so the message has no recipient at all.
    noRecipient->Headers().Delete(QStringLiteral("To"));
    client.AppendMessage(noRecipient);
    client.AppendMessage(makeMessage(QStringLiteral("b@example.com")));
    // A space inside the address makes it unusable in RCPT TO, and the client itself refuses it
    // with 553.
    client.AppendMessage(makeMessage(QStringLiteral("a b@example.com")));
    client.SendMail();

    QTRY_VERIFY(log.sessionEnded());
    QVERIFY2(server.mismatch().isEmpty(), qPrintable(server.mismatch()));
    // Six events: established, the 554 refusal, b sent, the 553 refusal, mailsent and the final
    // Error; only b reaches the server.
    QCOMPARE(log.events.size(), 6);
    // The refusal names no recipient, so its last field is empty.
    QCOMPARE(log.events.at(1), QStringLiteral("refused:554:No recipient address:"));
    QCOMPARE(log.events.at(2), QStringLiteral("sent:b@example.com"));
    QVERIFY2(log.events.at(3).startsWith(QLatin1String("refused:553:")), qPrintable(log.events.at(3)));
    QCOMPARE(log.events.at(4), QStringLiteral("mailsent"));
}

void TestSmtpClient::messageThatCannotBeWritten_data()
{
    QTest::addColumn<bool>("pipelining");
    QTest::addColumn<QString>("failing");
    QTest::newRow("second of three, pipelined") << true << QStringLiteral("b@example.com");
    QTest::newRow("second of three, lock-step") << false << QStringLiteral("b@example.com");
    QTest::newRow("first, pipelined") << true << QStringLiteral("a@example.com");
    QTest::newRow("last, pipelined") << true << QStringLiteral("c@example.com");
}

void TestSmtpClient::messageThatCannotBeWritten()
{
    // The wire forms are written on the client's writing thread: a message
    // whose writing throws is refused there with the exception's text, in
    // its turn, never reaches the server, and the others go on.
    QFETCH(bool, pipelining);
    QFETCH(QString, failing);
    const QStringList recipients{QStringLiteral("a@example.com"), QStringLiteral("b@example.com"),
                                 QStringLiteral("c@example.com")};
    QList<ScriptedServer::Step> script{S::send(kGreeting), S::expectLine("EHLO "),
                                       S::send(pipelining ? kEhloPipelining : kEhloPlain)};
    QStringList expected{QStringLiteral("established:test.example ESMTP ready")};
    bool first = true;
    for (const QString &to : recipients) {
        if (to == failing) {
            // The exception's text becomes the refusal text, with code 554 and the message's
            // recipient.
            expected << QStringLiteral("refused:554:No memory left to write the message:") + to;
            continue;
        }
        expected << QStringLiteral("sent:") + to;
        if (pipelining) {
            // The previous message's answer comes with this one's envelope.
            script << S::expect(envelope(to.toUtf8()))
                   << S::send(QByteArray(first ? "" : "250 queued\r\n") + "250 ok\r\n250 ok\r\n354 go\r\n")
                   << S::expectData();
        } else {
            script << S::expect("MAIL FROM:<sender@example.com>\r\n") << S::send("250 ok\r\n")
                   << S::expect("RCPT TO:<" + to.toUtf8() + ">\r\n") << S::send("250 ok\r\n")
                   << S::expect("DATA\r\n") << S::send("354 go\r\n") << S::expectData()
                   << S::send("250 queued\r\n");
        }
        first = false;
    }
    if (pipelining)
        script << S::send("250 queued\r\n");
    script << S::expect("QUIT\r\n") << S::close();
    expected << QStringLiteral("mailsent") << QStringLiteral("error:102:0");

    ScriptedServer server(script);
    SMTPSecureSocket client;
    configure(client, server.port());
    // Replaces the client's wire form writer: the failing recipient throws, and every other
    // message is written by MessageWriter::write as before.
    client.setWireWriter([failing](const EmailMessage &message) {
        if (message.ToAddress() == failing)
            throw std::runtime_error("No memory left to write the message");
        return MessageWriter::write(message);
    });
    SmtpEventLog log(client);
    disconnectWhenDone(client, log);
    for (const QString &to : recipients)
        client.AppendMessage(makeMessage(to));
    client.SendMail();

    QTRY_VERIFY(log.sessionEnded());
    QVERIFY2(server.mismatch().isEmpty(), qPrintable(server.mismatch()));
    QCOMPARE(log.events, expected);
    // One data block fewer than messages: the failing one never reached the wire.
    QCOMPARE(server.dataBlocks().size(), recipients.size() - 1);
    QVERIFY(client.Messages().isEmpty());
}

void TestSmtpClient::dataIsDotStuffedWithCrLf()
{
    ScriptedServer server({S::send(kGreeting), S::expectLine("EHLO "), S::send(kEhloPipelining),
                           S::expect(envelope("a@example.com")), S::send("250 ok\r\n250 ok\r\n354 go\r\n"),
                           S::expectData(), S::send("250 queued\r\n")});
    SMTPSecureSocket client;
    configure(client, server.port());
    SmtpEventLog log(client);
    // Lines that begin with a dot, a lone dot, and a last line without a newline.
    client.AppendMessage(makeMessage(QStringLiteral("a@example.com"), QStringLiteral(".first\n..second\nplain\n.\nlast")));
    client.SendMail();

    // The script has no QUIT step, so the test waits for mailsent and then disconnects by itself.
    QTRY_VERIFY(log.events.contains(QStringLiteral("mailsent")));
    QVERIFY2(server.mismatch().isEmpty(), qPrintable(server.mismatch()));
    const QByteArray data = server.dataBlocks().value(0);
    // Every line starting with a dot gains one more dot, each LF becomes CRLF, the last line gets
    // its CRLF, and the lone ".\r\n" marks the end of the data.
    QVERIFY2(data.endsWith("\r\n\r\n..first\r\n...second\r\nplain\r\n..\r\nlast\r\n.\r\n"), data.constData());
    // Every LF in the data is part of a CRLF.
    QCOMPARE(data.count('\n'), data.count("\r\n"));
    client.Disconnect();
    QTRY_VERIFY(log.sessionEnded());
}

void TestSmtpClient::tlsSession()
{
    ScriptedServer server({S::send(kGreeting), S::expectLine("EHLO "), S::send(kEhloPipelining),
                           S::expect(envelope("a@example.com")), S::send("250 ok\r\n250 ok\r\n354 go\r\n"),
                           S::expectData(), S::send("250 queued\r\n"), S::expect("QUIT\r\n"), S::close()},
                          m_certificates.serverConfiguration());
    SMTPSecureSocket client;
    // Trusts the test CA; without this the handshake would fail as in the untrusted row below.
    client.setSocketFactory(MailClientBase::factoryTrusting(m_certificates.caFile()));
    client.Address = QStringLiteral("localhost");
    client.Port = server.port();
    client.Secure = true;
    client.ConnectionType = 0; // the old "SSL 2" label still means TLS
    client.timeLimits = testTimeLimits();
    SmtpEventLog log(client);
    disconnectWhenDone(client, log);
    client.AppendMessage(makeMessage(QStringLiteral("a@example.com")));
    client.SendMail();

    QTRY_VERIFY(log.sessionEnded());
    QVERIFY2(server.mismatch().isEmpty(), qPrintable(server.mismatch()));
    QCOMPARE(log.events, (QStringList{QStringLiteral("established:test.example ESMTP ready"),
                                      QStringLiteral("sent:a@example.com"), QStringLiteral("mailsent"),
                                      QStringLiteral("error:102:0")}));
}

void TestSmtpClient::tlsFailures_data()
{
    QTest::addColumn<QString>("server"); // "untrusted", "other host"
    QTest::addColumn<QString>("reason");
    QTest::newRow("certificate authority not trusted")
        << QStringLiteral("untrusted")
        << QStringLiteral("The server's certificate is not signed by an authority this computer trusts.");
    QTest::newRow("certificate for another host")
        << QStringLiteral("other host")
        << QStringLiteral("The server's certificate is made out to other.example, not to localhost.");
}

void TestSmtpClient::tlsFailures()
{
    // A handshake that fails is an error before the session; nothing is
    // ever sent in the clear instead.
    QFETCH(QString, server);
    QFETCH(QString, reason);
    ScriptedServer peer({S::send(kGreeting)}, server == QLatin1String("untrusted")
                                                  ? m_certificates.serverConfiguration()
                                                  : m_otherHost.serverConfiguration());
    SMTPSecureSocket client;
    // The untrusted row keeps the default factory, so the test CA is not trusted; the other-host
    // row trusts the CA that signed the other.example certificate.
    if (server != QLatin1String("untrusted"))
        client.setSocketFactory(MailClientBase::factoryTrusting(server == QLatin1String("other host") ? m_otherHost.caFile()
                                                                                       : m_certificates.caFile()));
    client.Address = QStringLiteral("localhost");
    client.Port = peer.port();
    client.Secure = true;
    client.ConnectionType = 3;
    client.timeLimits = testTimeLimits();
    SmtpEventLog log(client);
    client.AppendMessage(makeMessage(QStringLiteral("a@example.com")));
    client.SendMail();

    QTRY_VERIFY(log.sessionEnded());
    QCOMPARE(log.events, QStringList{QStringLiteral("error:111:0")});
    QCOMPARE(client.LastErrorReason(), reason);
    // The server sent its greeting only over TLS; nothing, not even EHLO, was sent in the clear.
    QVERIFY(!peer.received().contains("EHLO"));
    QVERIFY(!peer.received().contains("MAIL"));
}

void TestSmtpClient::startTls_data()
{
    QTest::addColumn<bool>("required");  // encryption 0-3, else "None"
    QTest::addColumn<QString>("server"); // "offers", "refuses", "offers nothing", "refuses EHLO"
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("reason"); // of the failure; empty: none
    const QString established = QStringLiteral("established:test.example ESMTP ready");
    const QStringList delivered{established, QStringLiteral("sent:a@example.com"), QStringLiteral("mailsent"),
                                QStringLiteral("error:102:0")};
    const QStringList refusedTls{established, QStringLiteral("error:111:0")};
    QTest::newRow("None: offered and used") << false << QStringLiteral("offers") << true << delivered << QString();
    QTest::newRow("None: offered, certificate not trusted")
        << false << QStringLiteral("offers") << false << refusedTls
        << QStringLiteral("The server's certificate is not signed by an authority this computer trusts.");
    QTest::newRow("None: offered, then refused")
        << false << QStringLiteral("refuses") << true
        << QStringList{established, QStringLiteral("refused:454:TLS not available now:-"),
                       QStringLiteral("error:111:0")}
        << QStringLiteral("localhost offered STARTTLS, then refused it: nothing was sent.");
    QTest::newRow("None: not offered, plain as chosen")
        << false << QStringLiteral("offers nothing") << true << delivered << QString();
    // A plain greeting on a TLS account: STARTTLS is a must.
    QTest::newRow("TLS required: offered and used")
        << true << QStringLiteral("offers") << true << delivered << QString();
    QTest::newRow("TLS required: offered, certificate not trusted")
        << true << QStringLiteral("offers") << false << refusedTls
        << QStringLiteral("The server's certificate is not signed by an authority this computer trusts.");
    QTest::newRow("TLS required: offer stripped")
        << true << QStringLiteral("offers nothing") << true << refusedTls
        << QStringLiteral("localhost does not offer STARTTLS, and this account requires TLS: nothing was sent.");
    QTest::newRow("TLS required: EHLO refused")
        << true << QStringLiteral("refuses EHLO") << true << refusedTls
        << QStringLiteral("localhost refused EHLO, so it cannot offer STARTTLS, and this account requires TLS: "
                          "nothing was sent.");
}

void TestSmtpClient::startTls()
{
    // A server that offers STARTTLS gets it before anything else; the
    // upgrade is verified like TLS from the first byte, the offer is asked
    // again over TLS, and a failure never goes on in the clear. What the
    // server slipped in after its 220 is not an answer. With TLS required,
    // a server that offers no upgrade hears nothing but QUIT after EHLO:
    // no AUTH, though it offers it.
    QFETCH(bool, required);
    QFETCH(QString, server);
    QFETCH(bool, trusted);
    QFETCH(QStringList, expected);
    QFETCH(QString, reason);
    QList<ScriptedServer::Step> script{S::send(kGreeting), S::expectLine("EHLO ")};
    // Every row that expects a failure reason is a row where TLS never came up.
    const bool refusedTls = !reason.isEmpty();
    if (server == QLatin1String("refuses EHLO")) {
        script << S::send("502 5.5.1 unrecognised\r\n") << S::expect("QUIT\r\n") << S::close();
    } else if (server == QLatin1String("offers nothing")) {
        script << S::send("250-test.example\r\n250-AUTH PLAIN LOGIN\r\n250 PIPELINING\r\n");
        // A failed upgrade only leaves room for QUIT; otherwise the session goes on in plain text,
        // with PLAIN authentication.
        if (refusedTls)
            script << S::expect("QUIT\r\n") << S::close();
        else
            script << S::expect("AUTH PLAIN AGphbmUAczNjcjN0\r\n") << S::send("235 welcome\r\n");
    } else {
        script << S::send("250-test.example\r\n250-STARTTLS\r\n250 PIPELINING\r\n") << S::expect("STARTTLS\r\n");
        if (server == QLatin1String("refuses"))
            script << S::send("454 TLS not available now\r\n") << S::expect("QUIT\r\n") << S::close();
        else
            script << S::send("220 go ahead\r\n554-slipped in before the handshake\r\n") << S::startTls()
                   << S::expectLine("EHLO ") << S::send("250-test.example\r\n250-AUTH PLAIN\r\n250 PIPELINING\r\n")
                   << S::expect("AUTH PLAIN AGphbmUAczNjcjN0\r\n") << S::send("235 welcome\r\n");
    }
    // The common tail is only reached in rows that deliver; a row that fails closes, or stalls,
    // before it.
    script << S::expect(envelope("a@example.com")) << S::send("250 ok\r\n250 ok\r\n354 go\r\n") << S::expectData()
           << S::send("250 queued\r\n") << S::expect("QUIT\r\n") << S::close();
    ScriptedServer peer(script);
    // The configuration that S::startTls() switches the connection to.
    peer.setUpgradeConfiguration(m_certificates.serverConfiguration());
    SMTPSecureSocket client;
    if (trusted)
        client.setSocketFactory(MailClientBase::factoryTrusting(m_certificates.caFile()));
    configure(client, peer.port());
    client.Address = QStringLiteral("localhost");
    client.Username = QStringLiteral("jane");
    client.Password = QStringLiteral("s3cr3t");
    client.Secure = required;
    client.ConnectionType = 3;
    SmtpEventLog log(client);
    disconnectWhenDone(client, log);
    client.AppendMessage(makeMessage(QStringLiteral("a@example.com")));
    client.SendMail();

    QTRY_VERIFY(log.sessionEnded());
    QCOMPARE(log.events, expected);
    QCOMPARE(client.LastErrorReason(), reason);
    if (!refusedTls) {
        QVERIFY2(peer.mismatch().isEmpty(), qPrintable(peer.mismatch()));
        QTRY_VERIFY(peer.finished());
        // Upgraded only where STARTTLS was offered, and plain where it was not offered and not
        // required.
        QCOMPARE(peer.upgraded(), server == QLatin1String("offers"));
        return;
    }
    QVERIFY(!peer.upgraded());
    QVERIFY(!peer.received().contains("AUTH"));
    QVERIFY(!peer.received().contains("MAIL"));
    // A single EHLO: a failed upgrade is never followed by a second greeting.
    QCOMPARE(peer.received().count("EHLO"), 1);
    if (server != QLatin1String("offers")) {
        // Every step of the server's script ran: after EHLO (and a refused
        // STARTTLS) nothing but QUIT.
        QTRY_VERIFY(peer.connectionClosed());
        QVERIFY2(peer.mismatch().isEmpty(), qPrintable(peer.mismatch()));
        QVERIFY(peer.received().endsWith("QUIT\r\n"));
    }
}

void TestSmtpClient::gracefulStop_data()
{
    QTest::addColumn<bool>("pipelining");
    QTest::addColumn<QByteArray>("answer"); // to a's data, after the stop; empty: none
    QTest::addColumn<bool>("stopAfterData"); // else while a's envelope is answered
    QTest::addColumn<bool>("graceful");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("unanswered");
    // Compared with everything the server received after the stop call.
    QTest::addColumn<QByteArray>("tail"); // what the client wrote after the stop
    const QString established = QStringLiteral("established:test.example ESMTP ready");
    const QString ended = QStringLiteral("error:102:0");
    QTest::newRow("pipelined: answer reported, withdrawn envelope cut")
        << true << QByteArray("250 queued as 1\r\n") << true << true
        << QStringList{established, QStringLiteral("sent:a@example.com"), ended} << 0 << QByteArray();
    QTest::newRow("lock-step: answer reported, then QUIT")
        << false << QByteArray("250 queued as 1\r\n") << true << true
        << QStringList{established, QStringLiteral("sent:a@example.com"), ended} << 0 << QByteArray("QUIT\r\n");
    QTest::newRow("refused after its data")
        << false << QByteArray("552 5.3.4 too big\r\n") << true << true
        << QStringList{established, QStringLiteral("refused:552:5.3.4 too big:a@example.com"), ended} << 0
        << QByteArray("QUIT\r\n");
    QTest::newRow("no answer before the time limit")
        << false << QByteArray() << true << true << QStringList{established, ended} << 1 << QByteArray();
    QTest::newRow("nothing on the wire yet: cut at once")
        << true << QByteArray() << false << true << QStringList{established, ended} << 0 << QByteArray();
    QTest::newRow("immediate disconnect loses the answer")
        << false << QByteArray() << true << false << QStringList{established, ended} << 1 << QByteArray("QUIT\r\n");
}

void TestSmtpClient::gracefulStop()
{
    // Stopped while a's data has gone out (and, pipelined, b's envelope
    // behind it), the client waits for a's answer and reports it, keeps b
    // off the wire, and ends the session; without an answer in time, a is
    // reported as unanswered.
    QFETCH(bool, pipelining);
    QFETCH(QByteArray, answer);
    QFETCH(bool, stopAfterData);
    QFETCH(bool, graceful);
    QFETCH(QStringList, expected);
    QFETCH(int, unanswered);
    QFETCH(QByteArray, tail);
    QList<ScriptedServer::Step> script{S::send(kGreeting), S::expectLine("EHLO ")};
    if (pipelining) {
        script << S::send(kEhloPipelining) << S::expect(envelope("a@example.com"));
        // Pipelined, a's data is followed at once by b's envelope, which the stop then has to keep
        // from going further.
        if (stopAfterData)
            script << S::send("250 ok\r\n250 ok\r\n354 go\r\n") << S::expectData()
                   << S::expect(envelope("b@example.com"));
    } else {
        script << S::send(kEhloPlain) << S::expect("MAIL FROM:<sender@example.com>\r\n") << S::send("250 ok\r\n")
               << S::expect("RCPT TO:<a@example.com>\r\n") << S::send("250 ok\r\n") << S::expect("DATA\r\n")
               << S::send("354 go\r\n") << S::expectData();
    }
    // The server stops here until resume(), so the stop call below lands while a's answer is still
    // outstanding.
    script << S::pause();
    if (!answer.isEmpty())
        script << S::send(answer);
    ScriptedServer server(script);
    SMTPSecureSocket client;
    configure(client, server.port());
    // How long a graceful stop waits for the answer to data already sent; the no-answer row runs
    // into this limit.
    client.timeLimits.stopAnswerMs = 300;
    SmtpEventLog log(client);
    queueTwo(client);
    client.SendMail();

    QTRY_VERIFY(server.paused());
    QVERIFY2(server.mismatch().isEmpty(), qPrintable(server.mismatch()));
    // The bytes received so far, so the tail check only sees what came after the stop.
    const qsizetype before = server.received().size();
    if (graceful)
        client.DisconnectGracefully();
    else
        client.Disconnect();
    // Only a graceful stop with a's data on the wire stays connected to wait for the answer; all
    // other cases disconnect at once.
    QCOMPARE(client.IsConnected(), graceful && stopAfterData);
    server.resume();

    QTRY_VERIFY(log.sessionEnded());
    QTRY_VERIFY(server.connectionClosed());
    QVERIFY2(server.mismatch().isEmpty(), qPrintable(server.mismatch()));
    QCOMPARE(log.events, expected);
    QCOMPARE(client.UnansweredMessages().size(), unanswered);
    if (unanswered)
        QCOMPARE(client.UnansweredMessages().at(0)->ToAddress(), QStringLiteral("a@example.com"));
    // The withdrawn message stays queued, unreported.
    QCOMPARE(client.Messages().constLast()->ToAddress(), QStringLiteral("b@example.com"));
    // Three events mean a was reported, sent or refused, and left the queue; otherwise both
    // messages are still queued.
    QCOMPARE(client.Messages().size(), expected.size() == 3 ? 1 : 2);
    QCOMPARE(server.received().mid(before), tail);
}

void TestSmtpClient::disconnectInsideEachEvent_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("eventsBefore"); // events up to and including the one disconnected in
    QTest::newRow("ConnectionEstablished") << QStringLiteral("established") << 1;
    // The script refuses a at RCPT, so the refusal is the second event; b is then sent.
    QTest::newRow("ServerError") << QStringLiteral("refused") << 2;
    // Counts the test's own progress entry, added below, since the log only counts progress events
    // without recording them.
    QTest::newRow("SendProgress") << QStringLiteral("progress") << 3;
    QTest::newRow("MessageSent") << QStringLiteral("sent") << 3;
    QTest::newRow("MailSent") << QStringLiteral("mailsent") << 4;
}

void TestSmtpClient::disconnectInsideEachEvent()
{
    // Whatever event a handler disconnects in, no further event of the
    // session comes, and exactly one Error 102 follows after Disconnect has
    // returned.
    QFETCH(QString, event);
    QFETCH(int, eventsBefore);
    ScriptedServer server({S::send(kGreeting), S::expectLine("EHLO "), S::send(kEhloPipelining),
                           S::expect(envelope("a@example.com")), S::send("250 ok\r\n550 no such user\r\n554 no recipients\r\n"),
                           S::expect("RSET\r\n" + envelope("b@example.com")),
                           S::send("250 ok\r\n250 ok\r\n250 ok\r\n354 go\r\n"), S::expectData(),
                           S::send("250 queued\r\n")});
    SMTPSecureSocket client;
    configure(client, server.port());
    SmtpEventLog log(client);
    bool done = false;
    bool returned = false;
    bool connectedAfterCall = true;
    int errorsSeenOnReturn = -1;
    log.inside = [&](const QString &kind) {
        if (kind == event && !done) {
            done = true;
            if (kind == QLatin1String("progress"))
                log.events.append(QStringLiteral("progress"));
            client.Disconnect();
            // Disconnecting twice must not give a second Error.
            client.Disconnect(); // a second call changes nothing
            connectedAfterCall = client.IsConnected();
            // Zero here shows that the Error 102 comes only after Disconnect has returned, not
            // from inside it.
            errorsSeenOnReturn = int(log.events.filter(QStringLiteral("error:")).size());
            returned = true;
        }
    };
    queueTwo(client);
    client.SendMail();

    QTRY_VERIFY(log.sessionEnded());
    // The session already looks ended, so this pause gives a late duplicate Error time to show up.
    QTest::qWait(100); // room for a second, wrong, Error
    QVERIFY(done);
    QVERIFY(!connectedAfterCall);
    QCOMPARE(errorsSeenOnReturn, 0);
    QCOMPARE(log.events.size(), eventsBefore + 1);
    QCOMPARE(log.events.last(), QStringLiteral("error:102:0"));
}

void TestSmtpClient::deleteAllMessagesInsideError()
{
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    // Closing the probe leaves a port that refuses the connection, which gives error 22 at once.
    probe.close();
    SMTPSecureSocket client;
    configure(client, port);
    SmtpEventLog log(client);
    log.inside = [&client](const QString &kind) {
        if (kind == QLatin1String("error"))
            client.DeleteAllMessages();
    };
    queueTwo(client);
    client.SendMail();
    QTRY_VERIFY(log.sessionEnded());
    QVERIFY(client.Messages().isEmpty());
    QCOMPARE(log.events, QStringList{QStringLiteral("error:22:0")});
}

void TestSmtpClient::passwordStaysOutOfLogsAndEvents()
{
    // Even with the dialogue logged for debugging, neither the password nor
    // the encoded credentials appear anywhere.
    DebugLog::debugMode.store(true);
    LogRecorder recorder;
    const QString password = QStringLiteral("Pa55-w0rd");
    // The explicit length 15 (one NUL, four letters, one NUL, nine characters) keeps the embedded
    // NULs, which the string literal alone would cut off at the first byte.
    const QByteArray plain = QByteArray("\0jane\0Pa55-w0rd", 15).toBase64();
    ScriptedServer server({S::send(kGreeting), S::expectLine("EHLO "), S::send("250-test.example\r\n250 AUTH PLAIN\r\n"),
                           S::expect("AUTH PLAIN " + plain + "\r\n"), S::send("535 5.7.8 no\r\n"), S::expect("QUIT\r\n"),
                           S::close()});
    SMTPSecureSocket client;
    client.Address = QStringLiteral("127.0.0.1");
    client.Port = server.port();
    client.Username = QStringLiteral("jane");
    client.Password = password;
    client.timeLimits = testTimeLimits();
    SmtpEventLog log(client);
    client.AppendMessage(makeMessage(QStringLiteral("a@example.com")));
    client.SendMail();
    QTRY_VERIFY(log.sessionEnded());
    // Switched off again so that the debug logging does not carry into later tests.
    DebugLog::debugMode.store(false);

    QVERIFY2(server.mismatch().isEmpty(), qPrintable(server.mismatch()));
    const QString logged = recorder.logLines().join(QLatin1Char('\n')) + log.events.join(QLatin1Char('\n'));
    // Confirms that the dialogue really was logged, so the checks for absence below mean
    // something.
    QVERIFY(logged.contains(QLatin1String("AUTH PLAIN")));
    QVERIFY(!logged.contains(password));
    QVERIFY(!logged.contains(QString::fromLatin1(plain)));
    // The password's own base64 must be absent as well, not only the PLAIN credentials.
    QVERIFY(!logged.contains(QString::fromLatin1(password.toUtf8().toBase64())));
}

QTEST_GUILESS_MAIN(TestSmtpClient)
#include "tst_smtpclient.moc"

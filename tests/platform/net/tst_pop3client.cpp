// SPDX-License-Identifier: GPL-3.0-or-later
// The POP3 client against scripted servers, driven the way the mailbox check
// drives it: each handler issues the next command.
#include "net_helper.h"

#include "platform/net/SocketErrorCodes.h"
#include "support/ScriptedServer.h"
#include "support/TestCertificates.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using S = ScriptedServer;

namespace {

const QByteArray kGreeting = "+OK POP3 ready\r\n";
// What a server that cannot protect the session offers.
const QByteArray kPlainCapabilities = "+OK Capability list follows\r\nUSER\r\nUIDL\r\n.\r\n";

// Lines of a capability list that name nothing the client uses.
QByteArray capabilityLines(int count)
{
    QByteArray lines;
    // Each line names an extension no test asks for, so a list built from it only adds length; for
    // example, capabilityLines(2) yields "X-EXTENSION-0\r\nX-EXTENSION-1\r\n", and every line
    // takes at least 15 bytes.
    for (int i = 0; i < count; ++i)
        lines += "X-EXTENSION-" + QByteArray::number(i) + "\r\n";
    return lines;
}

// The USER and PASS exchange that every successful login in these scripts ends with; the expected
// lines must match what configure() sets as Username and Password.
QList<ScriptedServer::Step> credentials()
{
    return {S::expect("USER jane\r\n"), S::send("+OK\r\n"), S::expect("PASS s3cr3t\r\n"), S::send("+OK logged in\r\n")};
}

// The login of a plain connection: CAPA first, no STLS offered. Over TLS
// from the first byte nothing is asked before USER.
QList<ScriptedServer::Step> login(bool secure = false)
{
    // The greeting always comes first. Only the plain login then expects CAPA, because over TLS
    // from the first byte the client sends USER straight after the greeting.
    QList<ScriptedServer::Step> steps{S::send(kGreeting)};
    if (!secure)
        steps << S::expect("CAPA\r\n") << S::send(kPlainCapabilities);
    return steps + credentials();
}

// Connects to the IPv4 loopback with the test's own time limits. Callers that need TLS or shorter
// limits overwrite fields after this call, so it must run first.
void configure(POP3SecureSocket &client, quint16 port)
{
    client.Address = QStringLiteral("127.0.0.1");
    client.Port = port;
    client.Username = QStringLiteral("jane");
    client.Password = QStringLiteral("s3cr3t");
    client.timeLimits = testTimeLimits();
}

// A client for the test server's certificate, trusting its authority or
// not, that disconnects as soon as it has logged in.
void configureForTls(POP3SecureSocket &client, Pop3EventLog &log, quint16 port, bool trusted, const QString &caFile)
{
    configure(client, port);
    client.Address = QStringLiteral("localhost");
    if (trusted)
        client.setSocketFactory(MailClientBase::factoryTrusting(caFile));
    // The handler holds the client by reference. Client and log live in the same caller scope, so
    // the reference stays valid while events arrive. Disconnecting on "login" ends a successful
    // session with QUIT.
    log.inside = [&client](const QString &event) {
        if (event == QLatin1String("login"))
            client.DisconnectFromServer();
    };
}

// A port on loopback where nobody listens.
quint16 closedPort()
{
    // Listening on port 0 takes a free loopback port. When probe goes out of scope the server
    // closes, so the port returned is one nobody listens on. If listen fails, the function returns
    // 0.
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// A session has ended when the last event is "disconnected" or an error entry ending ":0".
// Refusals that leave the client connected end ":1" (refusedCommands) and are followed by QUIT and
// "disconnected", so they do not count as the end.
bool ended(const Pop3EventLog &log)
{
    return !log.events.isEmpty()
        && (log.events.last() == QLatin1String("disconnected") || log.events.last().endsWith(QLatin1String(":0")));
}

} // namespace

// Each slot runs the client against a ScriptedServer. It then compares the events recorded by
// Pop3EventLog, and checks that the server's script matched and ran to its end.
class TestPop3Client : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void checkOfAMailbox();
    void refusedCommands_data();
    void refusedCommands();
    void commandsWaitTheirTurn();
    void failures_data();
    void failures();
    void serverTest_data();
    void serverTest();
    void serverClosingEndsWithDisconnected();
    void repliesPastTheirBound_data();
    void repliesPastTheirBound();
    void tlsSessionAndFailure();
    void stls_data();
    void stls();

private:
    // Holds the certificate files made in initTestCase, and must outlive every test that reads
    // caFile().
    QTemporaryDir m_dir;
    TestCertificates m_certificates;
};

// Every TLS test depends on these certificates, so a failure here stops the run before any slot
// uses them.
void TestPop3Client::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(m_certificates.create(m_dir.path()), qPrintable(m_certificates.error()));
}

void TestPop3Client::checkOfAMailbox()
{
    // Login, listing, two retrievals, a deletion and QUIT, each command
    // issued from the previous event's handler.
    const QByteArray message1 = "From: =?UTF-8?B?SsO8cmdlbg==?= <bounce@example.org>\r\n"
                                "Subject: =?ISO-8859-1?Q?R=FCckl=E4ufer?=\r\n\r\n"
                                "..a line that began with a dot\r\nlast line\r\n";
    // The script fixes the exact order of commands. If the client sent any command early or out of
    // turn, mismatch() would report it.
    ScriptedServer server(login()
                          << S::expect("STAT\r\n") << S::send("+OK 2 200\r\n") << S::expect("LIST\r\n")
                          << S::send("+OK 2 messages\r\n1 120\r\n2 80\r\n.\r\n")
                          << S::expect("RETR 1\r\n") << S::send("+OK 120 octets\r\n" + message1 + ".\r\n")
                          << S::expect("RETR 2\r\n")
                          << S::send("+OK\r\nSubject: plain\r\n\r\nbody\r\n.\r\n") << S::expect("DELE 1\r\n")
                          << S::send("+OK marked\r\n") << S::expect("QUIT\r\n") << S::send("+OK bye\r\n")
                          << S::close());
    POP3SecureSocket client;
    configure(client, server.port());
    Pop3EventLog log(client);
    // Each handler issues exactly one next command. The client's "second" property marks that
    // message 1 has arrived, so the first "message" event fetches message 2 and the second one
    // deletes message 1.
    log.inside = [&client](const QString &event) {
        if (event == QLatin1String("login"))
            client.ListMessages();
        else if (event == QLatin1String("list"))
            client.RetrieveMessage(1);
        else if (event == QLatin1String("message") && !client.property("second").toBool()) {
            client.setProperty("second", true);
            client.RetrieveMessage(2);
        } else if (event == QLatin1String("message"))
            client.DeleteMessage(1);
        else if (event == QLatin1String("deleted"))
            client.DisconnectFromServer();
    };
    client.Connect();

    // QTRY_VERIFY keeps the event loop running until the log shows an end. All the exchanges above
    // happen inside that wait.
    QTRY_VERIFY(ended(log));
    QVERIFY2(server.mismatch().isEmpty(), qPrintable(server.mismatch()));
    QVERIFY(server.finished());
    QCOMPARE(log.events,
             (QStringList{QStringLiteral("established"), QStringLiteral("login"),
                          QStringLiteral("list:+OK 2 messages\r\n1 120\r\n2 80\r\n.\r\n"), QStringLiteral("message:1"),
                          QStringLiteral("message:2"), QStringLiteral("deleted:1"), QStringLiteral("disconnected")}));
    QVERIFY(!client.IsConnected());
    // value(0) returns a null pointer if no message was logged, and QVERIFY(first) stops the test
    // before first is dereferenced.
    const EmailMessagePtr first = log.messages.value(0);
    QVERIFY(first);
    QCOMPARE(first->Subject(), QStringLiteral(u"Rückläufer"));
    QCOMPARE(first->FromAddress(), QStringLiteral("bounce@example.org"));
    // The source as the server stored it: unstuffed, no status or "." line.
    QCOMPARE(first->RawSource(), QByteArray(message1).replace("\r\n..a line", "\r\n.a line"));
    // The dot-stuffed line from the server, "..a line", must come out with a single dot in the
    // parsed body as well as in the raw source.
    QVERIFY(first->BodyPlainText().startsWith(QLatin1String(".a line that began with a dot\n")));
}

void TestPop3Client::refusedCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("number");
    QTest::newRow("USER") << QStringLiteral("USER") << 2 << 0;
    QTest::newRow("PASS") << QStringLiteral("PASS") << 1 << 0;
    QTest::newRow("STAT") << QStringLiteral("STAT") << 4 << 0;
    QTest::newRow("LIST") << QStringLiteral("LIST") << 4 << 0;
    // RETR and DELE name message 3 because the handler asks for message 3. The other commands take
    // no number, so their rows carry 0.
    QTest::newRow("RETR") << QStringLiteral("RETR") << 6 << 3;
    QTest::newRow("DELE") << QStringLiteral("DELE") << 3 << 3;
}

void TestPop3Client::refusedCommands()
{
    // Each refusal has its own code, comes while the client is still
    // connected, and the handler's disconnect ends with QUIT.
    QFETCH(QString, command);
    QFETCH(int, code);
    QFETCH(int, number);
    // An old server without CAPA is spoken to as before.
    QList<ScriptedServer::Step> script{S::send(kGreeting), S::expect("CAPA\r\n"), S::send("-ERR unknown command\r\n"),
                                       S::expect("USER jane\r\n")};
    // A refused USER ends the login at once, so the script for that row has no PASS step.
    if (command == QLatin1String("USER")) {
        script << S::send("-ERR no such user\r\n");
    } else {
        // The PASS row stops at the refused password. LIST needs a successful STAT before it.
        // STAT, RETR and DELE are refused right after login, so their expected line is the
        // command, plus " 3" when number is set.
        script << S::send("+OK\r\n") << S::expect("PASS s3cr3t\r\n");
        if (command == QLatin1String("PASS"))
            script << S::send("-ERR [AUTH] wrong password\r\n");
        else if (command == QLatin1String("LIST"))
            script << S::send("+OK\r\n") << S::expect("STAT\r\n") << S::send("+OK 3 300\r\n")
                   << S::expect("LIST\r\n") << S::send("-ERR refused\r\n");
        else
            script << S::send("+OK\r\n") << S::expect(command.toLatin1() + (number ? " 3" : "") + "\r\n")
                   << S::send("-ERR refused\r\n");
    }
    // Every row ends the same way: the handler's disconnect after the refusal must send QUIT,
    // which the server answers before it closes.
    script << S::expect("QUIT\r\n") << S::send("+OK\r\n") << S::close();
    ScriptedServer server(script);
    POP3SecureSocket client;
    configure(client, server.port());
    Pop3EventLog log(client);
    // ListMessages sends STAT before LIST, which is why the STAT and LIST rows share that call.
    // The handler disconnects only while the client is still connected, so an error that has
    // already ended the session sends nothing more.
    log.inside = [&](const QString &event) {
        if (event == QLatin1String("login")) {
            if (command == QLatin1String("LIST") || command == QLatin1String("STAT"))
                client.ListMessages();
            else if (command == QLatin1String("RETR"))
                client.RetrieveMessage(3);
            else
                client.DeleteMessage(3);
        } else if (event == QLatin1String("error") && client.IsConnected()) {
            client.DisconnectFromServer();
        }
    };
    client.Connect();

    QTRY_VERIFY(ended(log));
    QVERIFY2(server.mismatch().isEmpty(), qPrintable(server.mismatch()));
    QTRY_VERIFY(server.finished());
    QCOMPARE(log.events.last(), QStringLiteral("disconnected"));
    // The error entry comes just before "disconnected". Its fields are the row's code, the message
    // number, and 1 for a refusal received while still connected.
    QCOMPARE(log.events.at(log.events.size() - 2), QStringLiteral("error:%1:%2:1").arg(code).arg(number));
}

// No handler is set here. All three calls are made before the connection exists, and the script
// still requires STAT, LIST, DELE to follow the login in that order.
void TestPop3Client::commandsWaitTheirTurn()
{
    // Commands given at once go out one by one, the first after the login.
    ScriptedServer server(login() << S::expect("STAT\r\n") << S::send("+OK 0 0\r\n") << S::expect("LIST\r\n")
                                  << S::send("+OK\r\n.\r\n") << S::expect("DELE 1\r\n")
                                  << S::send("+OK\r\n") << S::expect("QUIT\r\n") << S::send("+OK\r\n") << S::close());
    POP3SecureSocket client;
    configure(client, server.port());
    Pop3EventLog log(client);
    client.Connect();
    client.ListMessages();
    client.DeleteMessage(1);
    // Four events means established, login, the listing and the deletion have all arrived. Only
    // after that is the disconnect issued, so QUIT comes after DELE.
    QTRY_COMPARE(log.events.size(), 4);
    client.DisconnectFromServer();
    QTRY_VERIFY(ended(log));
    QVERIFY2(server.mismatch().isEmpty(), qPrintable(server.mismatch()));
    QCOMPARE(log.events, (QStringList{QStringLiteral("established"), QStringLiteral("login"),
                                      QStringLiteral("list:+OK\r\n.\r\n"), QStringLiteral("deleted:1"),
                                      QStringLiteral("disconnected")}));
}

void TestPop3Client::failures_data()
{
    // "none", "silent", "refusing", "closing", "garbage", "endless capabilities", "silent after login"
    QTest::addColumn<QString>("server");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("reason"); // the failure's text; %1: the port
    // These rows set shortTimeLimits(), which gives the "0.5 seconds" in the timeout texts. %1 is
    // replaced by the port actually used, including the closed one.
    QTest::newRow("connection refused") << QStringLiteral("none") << QStringList{QStringLiteral("error:22:0:0")}
                                        << QStringLiteral("127.0.0.1 refused the connection on port %1.");
    QTest::newRow("no greeting") << QStringLiteral("silent") << QStringList{QStringLiteral("error:110:0:0")}
                                 << QStringLiteral("The server did not answer within 0.5 seconds.");
    QTest::newRow("greeting refused") << QStringLiteral("refusing") << QStringList{QStringLiteral("error:112:0:0")}
                                      << QStringLiteral("127.0.0.1 refused the session: go away");
    QTest::newRow("closed before greeting")
        << QStringLiteral("closing") << QStringList{QStringLiteral("error:112:0:0")}
        << QStringLiteral("127.0.0.1 closed the connection before the session began.");
    QTest::newRow("not a POP3 server") << QStringLiteral("garbage") << QStringList{QStringLiteral("error:113:0:0")}
                                       << QStringLiteral(
                                              "The server's answer is not a POP3 reply: \"220 smtp.example ESMTP\".");
    // The capability list sent has 1001 extension lines, one more than the client accepts.
    QTest::newRow("endless capability list")
        << QStringLiteral("endless capabilities")
        << QStringList{QStringLiteral("established"), QStringLiteral("error:113:0:0")}
        << QStringLiteral("The server's capability list has more than 1000 lines.");
    // The server logs in, expects RETR 7 from the handler, and then sends nothing more, so the
    // failure comes after "login" and carries message number 7.
    QTest::newRow("no answer to RETR") << QStringLiteral("silent after login")
                                       << QStringList{QStringLiteral("established"), QStringLiteral("login"),
                                                      QStringLiteral("error:110:7:0")}
                                       << QStringLiteral("The server did not answer within 0.5 seconds.");
}

void TestPop3Client::failures()
{
    // A failure is a ServerError with a socket code while no longer
    // connected; no Disconnected follows it.
    QFETCH(QString, server);
    QFETCH(QStringList, expected);
    QFETCH(QString, reason);
    // The rows "none" and "silent" leave the script empty. The server still listens in the
    // "silent" row; in the "none" row its port is never used.
    QList<ScriptedServer::Step> script;
    if (server == QLatin1String("refusing"))
        script << S::send("-ERR go away\r\n");
    else if (server == QLatin1String("closing"))
        script << S::close();
    else if (server == QLatin1String("garbage"))
        script << S::send("220 smtp.example ESMTP\r\n");
    else if (server == QLatin1String("silent after login"))
        script << login() << S::expect("RETR 7\r\n");
    else if (server == QLatin1String("endless capabilities"))
        script << S::send(kGreeting) << S::expect("CAPA\r\n") << S::send("+OK\r\n" + capabilityLines(1001));
    ScriptedServer peer(script);
    const quint16 port = server == QLatin1String("none") ? closedPort() : peer.port();
    POP3SecureSocket client;
    configure(client, port);
    // Set after configure(), which would otherwise install testTimeLimits() over it.
    client.timeLimits = shortTimeLimits();
    Pop3EventLog log(client);
    log.inside = [&client](const QString &event) {
        if (event == QLatin1String("login"))
            client.RetrieveMessage(7);
    };
    client.Connect();
    QTRY_VERIFY(ended(log));
    // An extra "disconnected" after the failure would only show up after the end was detected, so
    // the test waits briefly before comparing the whole log.
    QTest::qWait(50); // room for a wrong Disconnected
    QCOMPARE(log.events, expected);
    QCOMPARE(log.errorTexts, QStringList{reason.arg(port)});
}

void TestPop3Client::serverTest_data()
{
    // "greeting", "TLS", "untrusted TLS", "refusing", "none", "STLS required", "STLS required, stripped"
    QTest::addColumn<QString>("server");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("greets") << QStringLiteral("greeting") << QStringList{QStringLiteral("available")};
    // TLS required and a plain greeting: the answer is the upgrade's.
    QTest::newRow("TLS required: greets, STLS offered and used")
        << QStringLiteral("STLS required") << QStringList{QStringLiteral("available")};
    QTest::newRow("TLS required: greets, offers no STLS")
        << QStringLiteral("STLS required, stripped") << QStringList{QStringLiteral("error:111:0:0")};
    QTest::newRow("greets over TLS") << QStringLiteral("TLS") << QStringList{QStringLiteral("available")};
    QTest::newRow("certificate not trusted")
        << QStringLiteral("untrusted TLS") << QStringList{QStringLiteral("error:111:0:0")};
    QTest::newRow("greeting refused") << QStringLiteral("refusing") << QStringList{QStringLiteral("error:112:0:0")};
    QTest::newRow("connection refused") << QStringLiteral("none") << QStringList{QStringLiteral("error:22:0:0")};
}

void TestPop3Client::serverTest()
{
    // The greeting answers the test: QUIT follows at once, nothing is asked
    // and no login is tried, and the client is free again.
    QFETCH(QString, server);
    QFETCH(QStringList, expected);
    // Rows whose names begin "STLS" greet in plain text and then upgrade. The other rows with
    // "TLS" in their name use TLS from the first byte.
    const bool stls = server.startsWith(QLatin1String("STLS"));
    const bool tls = server.contains(QLatin1String("TLS")) && !stls;
    QList<ScriptedServer::Step> script{S::send(kGreeting)};
    // A refusing server replaces the whole script with its -ERR greeting. Every other row starts
    // from the plain greeting.
    if (server == QLatin1String("refusing"))
        script = {S::send("-ERR go away\r\n")};
    else if (server == QLatin1String("STLS required"))
        script << S::expect("CAPA\r\n") << S::send("+OK\r\nUSER\r\nSTLS\r\n.\r\n") << S::expect("STLS\r\n")
               << S::send("+OK go ahead\r\n") << S::startTls();
    else if (stls)
        script << S::expect("CAPA\r\n") << S::send(kPlainCapabilities);
    script << S::expect("QUIT\r\n");
    // Only the rows using TLS from the start get a server configuration at construction. The
    // upgrade configuration is set for every row and matters only where the script calls
    // startTls().
    ScriptedServer peer(script, tls ? std::optional(m_certificates.serverConfiguration()) : std::nullopt);
    peer.setUpgradeConfiguration(m_certificates.serverConfiguration());
    const quint16 port = server == QLatin1String("none") ? closedPort() : peer.port();
    POP3SecureSocket client;
    configure(client, port);
    // Secure is set both for TLS from the start and for the STLS rows. The untrusted row keeps the
    // default socket factory, so the test authority is not trusted there.
    if (tls || stls) {
        client.Address = QStringLiteral("localhost");
        client.Secure = true;
        if (server != QLatin1String("untrusted TLS"))
            client.setSocketFactory(MailClientBase::factoryTrusting(m_certificates.caFile()));
    }
    Pop3EventLog log(client);
    client.checkServerAvailable();
    // checkServerAvailable() already counts as connected when it returns, before any reply is
    // read. The asserts below then check that the client is no longer connected once the result is
    // logged.
    QVERIFY(client.IsConnected());
    QTRY_VERIFY(!log.events.isEmpty());
    QTest::qWait(50); // room for a wrong Disconnected
    QCOMPARE(log.events, expected);
    QVERIFY(!client.IsConnected());
    // Only the rows with a full exchange check the script. Rows where the client gives up before
    // QUIT would leave it unfinished.
    if (expected == QStringList{QStringLiteral("available")} || stls) {
        QTRY_VERIFY(peer.finished());
        QVERIFY2(peer.mismatch().isEmpty(), qPrintable(peer.mismatch()));
    }
    // Only the row that offers STLS completes an upgrade. A stripped offer must not lead to an
    // attempt.
    QCOMPARE(peer.upgraded(), server == QLatin1String("STLS required"));
    // No row may send credentials, because the check ends at the greeting or at the upgrade.
    QVERIFY(!peer.received().contains("USER"));
}

void TestPop3Client::serverClosingEndsWithDisconnected()
{
    // The listing lacks its final ".\r\n" and the server closes, so the client must log no "list"
    // event, only "disconnected".
    ScriptedServer server(login() << S::expect("STAT\r\n") << S::send("+OK 1 10\r\n") << S::expect("LIST\r\n")
                                  << S::send("+OK\r\n1 10\r\n") << S::close());
    POP3SecureSocket client;
    configure(client, server.port());
    Pop3EventLog log(client);
    log.inside = [&client](const QString &event) {
        if (event == QLatin1String("login"))
            client.ListMessages();
    };
    client.Connect();
    QTRY_VERIFY(ended(log));
    QCOMPARE(log.events, (QStringList{QStringLiteral("established"), QStringLiteral("login"),
                                      QStringLiteral("disconnected")}));
}

void TestPop3Client::repliesPastTheirBound_data()
{
    QTest::addColumn<QList<ScriptedServer::Step>>("script");
    // What the client asks once logged in: "retrieve" RETR 1, "list" the
    // listing and then RETR 1, "none" nothing.
    QTest::addColumn<QString>("commands");
    QTest::addColumn<qint64>("maxMessageBytes"); // 0: the client's own
    QTest::addColumn<int>("deadlineMs");         // 0: the test's limits
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("reason");
    const QByteArray floodLine = QByteArray(70, 'x') + "\r\n";
    const QStringList loggedIn{QStringLiteral("established"), QStringLiteral("login")};
    // The listing holds 1000 lines ("1 100" up to "1000 100") and comes to 8901 bytes with "+OK"
    // and the final dot, which is more than twice the 4096-byte cap set in that row.
    QByteArray thousandLines = "+OK\r\n";
    for (int n = 1; n <= 1000; ++n)
        thousandLines += QByteArray::number(n) + " 100\r\n";
    // The cap is 64 KiB, which is 65536 bytes, the figure the failure text gives.
    QTest::newRow("message flooding past the largest taken")
        << (login() << S::expect("RETR 1\r\n") << S::send("+OK\r\n") << S::endless(floodLine))
        << QStringLiteral("retrieve") << qint64(64 * 1024) << 0
        << (loggedIn + QStringList{QStringLiteral("error:6:1:0")})
        << QStringLiteral("The message is larger than 65536 bytes.");
    // The message is complete and properly ended, but its 2000-byte body alone already passes the
    // 1000-byte cap.
    QTest::newRow("message past the largest taken, though it ends")
        << (login() << S::expect("RETR 1\r\n")
                    << S::send("+OK\r\nSubject: big\r\n\r\n" + QByteArray(2000, 'x') + "\r\n.\r\n"))
        << QStringLiteral("retrieve") << qint64(1000) << 0 << (loggedIn + QStringList{QStringLiteral("error:6:1:0")})
        << QStringLiteral("The message is larger than 1000 bytes.");
    QTest::newRow("message flooding past its listed size")
        << (login() << S::expect("STAT\r\n") << S::send("+OK 1 100\r\n") << S::expect("LIST\r\n")
                    << S::send("+OK\r\n1 100\r\n.\r\n") << S::expect("RETR 1\r\n") << S::send("+OK\r\n")
                    << S::endless(floodLine))
        << QStringLiteral("list") << qint64(0) << 0
        << (loggedIn + QStringList{QStringLiteral("list:+OK\r\n1 100\r\n.\r\n"), QStringLiteral("error:6:1:0")})
        << QStringLiteral("The server sent more than 65736 bytes for message 1, which it listed at 100 bytes.");
    // STAT announces two messages, but the listing repeats "1 100" without end, so the client must
    // stop once the line count passes two.
    QTest::newRow("listing flooding past the count STAT gave")
        << (login() << S::expect("STAT\r\n") << S::send("+OK 2 200\r\n") << S::expect("LIST\r\n")
                    << S::send("+OK\r\n") << S::endless("1 100\r\n"))
        << QStringLiteral("list") << qint64(0) << 0 << (loggedIn + QStringList{QStringLiteral("error:4:0:0")})
        << QStringLiteral("The server's list of messages is longer than the count it gave (2).");
    // STAT gives a count of 1000, so the listing is not too long by count; only its size in bytes
    // passes the cap.
    QTest::newRow("listing past the largest taken")
        << (login() << S::expect("STAT\r\n") << S::send("+OK 1000 100000\r\n") << S::expect("LIST\r\n")
                    << S::send(thousandLines + ".\r\n"))
        << QStringLiteral("list") << qint64(4096) << 0 << (loggedIn + QStringList{QStringLiteral("error:4:0:0")})
        << QStringLiteral("The list of messages is larger than 4096 bytes.");
    // The reply to STAT is +OK but carries no number, so the client refuses it before sending
    // LIST.
    QTest::newRow("STAT without a count")
        << (login() << S::expect("STAT\r\n") << S::send("+OK mailbox ready\r\n")) << QStringLiteral("list")
        << qint64(0) << 0 << (loggedIn + QStringList{QStringLiteral("error:4:0:0")})
        << QStringLiteral("The server's answer to STAT gives no message count.");
    // A line at a time, never idle long enough for the time limit between
    // bytes: the reply's own deadline ends it.
    QTest::newRow("message trickling without end")
        << (login() << S::expect("RETR 1\r\n") << S::send("+OK\r\n") << S::endless("a line\r\n", 20))
        << QStringLiteral("retrieve") << qint64(0) << 300 << (loggedIn + QStringList{QStringLiteral("error:110:1:0")})
        << QStringLiteral("The server's answer to RETR 1 did not end within 0.3 seconds.");
    // The listing's deadline grows with the count STAT gave, up to what the
    // largest listing taken would take on a slow link: a count no mailbox
    // holds must not overflow that sum.
    QTest::newRow("listing trickling after a huge count")
        << (login() << S::expect("STAT\r\n") << S::send("+OK 9223372036854775807 0\r\n") << S::expect("LIST\r\n")
                    << S::send("+OK\r\n") << S::endless("1 1\r\n", 20))
        << QStringLiteral("list") << qint64(4096) << 300 << (loggedIn + QStringList{QStringLiteral("error:110:0:0")})
        << QStringLiteral("The server's answer to LIST did not end within 0.8 seconds.");
    // The greeting is a single "+" repeated every 20 ms. It never forms a line, so only the
    // greeting's deadline can end it.
    QTest::newRow("greeting trickling without end")
        << QList<ScriptedServer::Step>{S::endless("+", 20)} << QStringLiteral("none") << qint64(0) << 300
        << QStringList{QStringLiteral("error:110:0:0")}
        << QStringLiteral("The server's greeting did not end within 0.3 seconds.");
}

// The rows either give a larger cap or a shorter deadline, or both. When a value is 0, the client
// keeps its own value.
void TestPop3Client::repliesPastTheirBound()
{
    // A reply past its bound is read no further: the session ends with QUIT
    // and a failure that says why, whether the server floods, trickles, or
    // sends more than it announced.
    QFETCH(QList<ScriptedServer::Step>, script);
    QFETCH(QString, commands);
    QFETCH(qint64, maxMessageBytes);
    QFETCH(int, deadlineMs);
    QFETCH(QStringList, expected);
    QFETCH(QString, reason);
    ScriptedServer server(script);
    POP3SecureSocket client;
    configure(client, server.port());
    // A zero leaves the client's own largest message size in place.
    if (maxMessageBytes > 0)
        client.maxMessageBytes = maxMessageBytes;
    // Rows that keep the client's own size also turn off the time added for a slow link, so the
    // failure text shows exactly the row's deadline. The listing row keeps it, and its text gives
    // 0.8 seconds instead of 0.3.
    const auto shortDeadline = [&client, deadlineMs, maxMessageBytes] {
        if (deadlineMs > 0) {
            client.timeLimits.replyDeadlineMs = deadlineMs;
            // With a largest size of its own, a row keeps the time a slow
            // link adds for it.
            if (maxMessageBytes == 0)
                client.timeLimits.slowLinkBytesPerSecond = 0;
        }
    };
    // After login the handler applies the short deadline, so the login itself ran under the test's
    // limits. A "list" event then leads on to RETR 1.
    Pop3EventLog log(client);
    log.inside = [&](const QString &event) {
        if (event == QLatin1String("login")) {
            shortDeadline();
            if (commands == QLatin1String("list"))
                client.ListMessages();
            else
                client.RetrieveMessage(1);
        } else if (event == QLatin1String("list")) {
            client.RetrieveMessage(1);
        }
    };
    // The greeting row never reaches "login", so its deadline must be set before Connect.
    if (commands == QLatin1String("none"))
        shortDeadline();
    client.Connect();

    QTRY_VERIFY(ended(log));
    QTest::qWait(50); // room for a wrong Disconnected
    QCOMPARE(log.events, expected);
    QCOMPARE(log.errorTexts, QStringList{reason});
    QCOMPARE(client.LastErrorReason(), reason);
    QVERIFY2(server.mismatch().isEmpty(), qPrintable(server.mismatch()));
    // Whatever the row, the client must close the connection after a reply past its bound. The
    // server never closes in these scripts.
    QTRY_VERIFY(server.connectionClosed());
    // QUIT goes out only after a session has begun. A greeting that never ends leaves nothing to
    // quit.
    QCOMPARE(server.received().endsWith("QUIT\r\n"), commands != QLatin1String("none"));
}

// The loop builds a new server, client and log on each pass, so nothing carries over from the
// trusted run to the untrusted one.
void TestPop3Client::tlsSessionAndFailure()
{
    // The same exchange over TLS from the first byte; without trusting the
    // server's certificate authority the handshake fails and nothing more
    // happens.
    for (const bool trusted : {true, false}) {
        // login(true) leaves out CAPA, because the connection is protected from the start. The
        // constructor's configuration makes the server speak TLS at once.
        ScriptedServer server(login(true) << S::expect("QUIT\r\n") << S::send("+OK\r\n") << S::close(),
                              m_certificates.serverConfiguration());
        POP3SecureSocket client;
        Pop3EventLog log(client);
        configureForTls(client, log, server.port(), trusted, m_certificates.caFile());
        // Secure is set after configureForTls because configure() does not set it.
        client.Secure = true;
        client.Connect();
        QTRY_VERIFY(ended(log));
        if (trusted)
            QCOMPARE(log.events, (QStringList{QStringLiteral("established"), QStringLiteral("login"),
                                              QStringLiteral("disconnected")}));
        else
            QCOMPARE(log.events, QStringList{QStringLiteral("error:111:0:0")});
        // Only the failed handshake reports a text. The trusted session ends with no error at all.
        QCOMPARE(log.errorTexts,
                 trusted ? QStringList()
                         : QStringList{QStringLiteral(
                               "The server's certificate is not signed by an authority this computer trusts.")});
    }
}

void TestPop3Client::stls_data()
{
    QTest::addColumn<bool>("required"); // encryption 0-3, else "None"
    // "offers", "offers late", "refuses", "offers nothing", "refuses CAPA"
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("reason"); // of the failure
    // A successful session here always ends with the login handler's disconnect.
    const QStringList loggedIn{QStringLiteral("established"), QStringLiteral("login"), QStringLiteral("disconnected")};
    // Every failure in these rows comes after the greeting, so "established" comes before the
    // error.
    const QStringList refusedTls{QStringLiteral("established"), QStringLiteral("error:111:0:0")};
    const QString untrusted =
        QStringLiteral("The server's certificate is not signed by an authority this computer trusts.");
    QTest::newRow("None: offered and used") << false << QStringLiteral("offers") << true << loggedIn << QString();
    // The list is longer than the largest message the client takes.
    QTest::newRow("None: offered at the end of a long list")
        << false << QStringLiteral("offers late") << true << loggedIn << QString();
    QTest::newRow("None: offered, certificate not trusted")
        << false << QStringLiteral("offers") << false << refusedTls << untrusted;
    QTest::newRow("None: offered, then refused")
        << false << QStringLiteral("refuses") << true << refusedTls
        << QStringLiteral("localhost offered STLS, then refused it: the user name and password were not sent.");
    QTest::newRow("None: not offered, plain as chosen")
        << false << QStringLiteral("offers nothing") << true << loggedIn << QString();
    // A plain greeting on a TLS account: STLS is a must.
    QTest::newRow("TLS required: offered and used")
        << true << QStringLiteral("offers") << true << loggedIn << QString();
    QTest::newRow("TLS required: offered, certificate not trusted")
        << true << QStringLiteral("offers") << false << refusedTls << untrusted;
    QTest::newRow("TLS required: offer stripped")
        << true << QStringLiteral("offers nothing") << true << refusedTls
        << QStringLiteral("localhost does not offer STLS, and this account requires TLS: the user name and password "
                          "were not sent.");
    QTest::newRow("TLS required: no CAPA")
        << true << QStringLiteral("refuses CAPA") << true << refusedTls
        << QStringLiteral("localhost does not offer STLS, and this account requires TLS: the user name and password "
                          "were not sent.");
}

// After the greeting the script always expects CAPA. What follows depends on the row: a refused
// CAPA, a list without STLS, or a list offering STLS, which the client must then send.
void TestPop3Client::stls()
{
    // A server whose CAPA offers STLS gets it before the login; the user
    // name and password never go out in the clear to it, and a failed
    // upgrade is code 111. A line the server slipped in after its +OK is not
    // the answer to USER. With TLS required, a server that offers no
    // upgrade hears nothing but QUIT after CAPA.
    QFETCH(bool, required);
    QFETCH(QString, server);
    QFETCH(bool, trusted);
    QFETCH(QStringList, expected);
    QFETCH(QString, reason);
    // 600 lines of at least 15 bytes come to more than 9000 bytes ahead of STLS. That is past the
    // 4096-byte maxMessageBytes set below, so the capability list must not be held to that cap.
    const QByteArray before = server == QLatin1String("offers late") ? capabilityLines(600) : QByteArray();
    QList<ScriptedServer::Step> script{S::send(kGreeting), S::expect("CAPA\r\n")};
    if (server == QLatin1String("refuses CAPA"))
        script << S::send("-ERR unknown command\r\n");
    else if (server == QLatin1String("offers nothing"))
        script << S::send(kPlainCapabilities);
    else
        script << S::send("+OK\r\nUSER\r\n" + before + "STLS\r\nSASL PLAIN\r\n.\r\n") << S::expect("STLS\r\n");
    // Both offering rows answer STLS with +OK and an "-ERR slipped in" line in the same write,
    // before the handshake. The client must not take that line as the answer to USER after the
    // upgrade.
    if (server == QLatin1String("refuses"))
        script << S::send("-ERR not now\r\n");
    else if (server.startsWith(QLatin1String("offers")) && server != QLatin1String("offers nothing"))
        script << S::send("+OK Begin TLS negotiation\r\n-ERR slipped in\r\n") << S::startTls();
    // The credential steps are added only for rows that succeed. In a failing row, USER arriving
    // would make mismatch() report it.
    if (reason.isEmpty())
        script << credentials();
    script << S::expect("QUIT\r\n") << S::send("+OK\r\n") << S::close();
    ScriptedServer peer(script);
    // The server starts in plain text and switches to this configuration at startTls().
    peer.setUpgradeConfiguration(m_certificates.serverConfiguration());
    POP3SecureSocket client;
    Pop3EventLog log(client);
    configureForTls(client, log, peer.port(), trusted, m_certificates.caFile());
    // required decides whether the account demands TLS. When it is false, the client still uses
    // STLS if the server offers it.
    client.Secure = required;
    // This sets the cap that the "offers late" row's capability list goes past.
    client.maxMessageBytes = 4096;
    client.Connect();

    QTRY_VERIFY(ended(log));
    QCOMPARE(log.events, expected);
    QCOMPARE(log.errorTexts, reason.isEmpty() ? QStringList() : QStringList{reason});
    if (reason.isEmpty()) {
        // USER came over TLS where offered: the script takes no byte before
        // the handshake.
        QVERIFY2(peer.mismatch().isEmpty(), qPrintable(peer.mismatch()));
        QTRY_VERIFY(peer.finished());
        QCOMPARE(peer.upgraded(), server != QLatin1String("offers nothing"));
        return;
    }
    // A failed or refused upgrade must never let the credentials out, whether in plain text or at
    // all.
    QVERIFY(!peer.received().contains("USER"));
    QVERIFY(!peer.received().contains("PASS"));
    // With an untrusted certificate the handshake fails, and the script never reaches its end.
    // Only trusted rows can check that every step ran.
    if (trusted) {
        // Every step ran: after CAPA (and a refused STLS) nothing but QUIT.
        QVERIFY2(peer.mismatch().isEmpty(), qPrintable(peer.mismatch()));
        QTRY_VERIFY(peer.finished());
    }
}

QTEST_GUILESS_MAIN(TestPop3Client)
#include "tst_pop3client.moc"

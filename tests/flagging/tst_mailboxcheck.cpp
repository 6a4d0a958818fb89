// SPDX-License-Identifier: GPL-3.0-or-later
// The mailbox check against scripted POP3 servers: the exact commands, the
// statuses and rows it shows, and how it ends on each kind of failure.
#include "flagging/MailboxCheck.h"

#include "platform/net/ErrorCodeHandler.h"

#include "mailbox_helper.h"
#include "model/LocalPreferences.h"
#include "support/ScriptedServer.h"

#include <QFile>
#include <QTcpServer>
#include <QtTest>

using S = ScriptedServer;
using Script = QList<ScriptedServer::Step>;

namespace {

// The sender matches the "MAILER-DAEMON" rule and the subject matches "failure". The address in
// angle brackets is the one the row and bounce lines show. Lines end in CRLF, as in POP3.
QByteArray bounce(const QByteArray &address)
{
    return "From: MAILER-DAEMON@mx.example.org\r\nSubject: failure notice\r\n\r\n<" + address
        + ">: no mailbox here by that name\r\n";
}

// A saved notice of the mailer daemon, under tests/data/flagging/bounces.
QByteArray notice(const char *name)
{
    QFile file(QStringLiteral(QM_TEST_DATA_DIR "/flagging/bounces/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Matches none of the first-run rules, so its row is typed Unknown and it is never deleted.
const QByteArray kOrdinary = "From: friend@example.com\r\nSubject: Lunch\r\n\r\nFriday?\r\n";

// A plain connection asks CAPA first; this server offers no STLS.
Script greeting()
{
    return {S::send("+OK POP3 ready\r\n"), S::expect("CAPA\r\n"), S::send("+OK\r\nUSER\r\n.\r\n")};
}

Script login()
{
    // The user and password must be the ones settingsFor gives, or the expect steps mismatch.
    return greeting() << S::expect("USER jane\r\n") << S::send("+OK\r\n") << S::expect("PASS s3cr3t\r\n")
                      << S::send("+OK logged in\r\n");
}

// STAT with the count, then LIST answered with the reply.
Script listing(int count, const QByteArray &reply)
{
    return {S::expect("STAT\r\n"), S::send("+OK " + QByteArray::number(count) + " 900\r\n"), S::expect("LIST\r\n"),
            S::send(reply)};
}

Script retrieve(int number, const QByteArray &message)
{
    // The final "." line ends the message. None of these messages has a line starting with a dot,
    // so no dot-stuffing is needed.
    return {S::expect("RETR " + QByteArray::number(number) + "\r\n"), S::send("+OK\r\n" + message + ".\r\n")};
}

Script quit()
{
    // The server closes after answering, so server.finished() can become true.
    return {S::expect("QUIT\r\n"), S::send("+OK bye\r\n"), S::close()};
}

// The port is carried as text, which lets failuresBeforeLogin try an empty port.
MailboxCheckSettings settingsFor(quint16 port)
{
    MailboxCheckSettings settings;
    settings.server = QStringLiteral("127.0.0.1");
    settings.portText = QString::number(port);
    settings.username = QStringLiteral("jane");
    settings.password = QStringLiteral("s3cr3t");
    settings.encryption = -1;
    return settings;
}

// Ten seconds each for connecting and for each reply.
MailTimeLimits testLimits()
{
    MailTimeLimits limits;
    limits.connectMs = 10'000;
    limits.replyMs = 10'000;
    return limits;
}

// The lines every check that logs in shows first.
QStringList loggedIn()
{
    // List Received is last, so listingRefused can drop it with removeLast.
    return {QStringLiteral("clear-results"), QStringLiteral("start"), QStringLiteral("status:Connecting..."),
            QStringLiteral("status:Connection Established"), QStringLiteral("status:Login Successful"),
            QStringLiteral("clear-messages"), QStringLiteral("status:Listing Messages..."),
            QStringLiteral("status:List Received")};
}

QStringList received(const QString &row)
{
    // One fetched message shows these two statuses and then its row line.
    return {QStringLiteral("status:Retrieving Messages..."), QStringLiteral("status:Message Received"), row};
}

} // namespace

class TestMailboxCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void exchanges_data();
    void exchanges();
    void failuresBeforeLogin_data();
    void failuresBeforeLogin();
    void deletedRowsAreFoundByNumber();
    void closingMidCheckDeletesNothing();
    void serverAvailable();
    void errorTexts_data();
    void errorTexts();
};

void TestMailboxCheck::init()
{
    // Runs before each test function, so every check classifies with the first-run rules whatever
    // an earlier test left set.
    LocalPreferences::xBounceRules = firstRunBounceRules();
    LocalPreferences::xUnsubscribeRules = firstRunUnsubscribeRules();
}

void TestMailboxCheck::exchanges_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<QStringList>("expected");

    const QString bounceRow = QStringLiteral("row:%1:failure notice:%2:Bounce");
    const QString lunchRow = QStringLiteral("row:%1:Lunch:friend@example.com:Unknown");
    const QString failed = QStringLiteral("Message failed to be deleted.");

    // The "+ok" in small letters is accepted. Only message 1 is a bounce, so only DELE 1 is sent,
    // and its row goes after "Message Deleted".
    QTest::newRow("listing in small letters, one deletion")
        << (login() << listing(2, "+ok 2 messages\r\n1 90\r\n2 60\r\n.\r\n")
                    << retrieve(1, bounce("gone@example.net")) << retrieve(2, kOrdinary) << S::expect("DELE 1\r\n")
                    << S::send("+OK\r\n") << quit())
        << (loggedIn() << received(bounceRow.arg(1).arg(QStringLiteral("gone@example.net")))
                       << QStringLiteral("bounce:gone@example.net") << received(lunchRow.arg(2))
                       << QStringLiteral("status:All Messages Received") << QStringLiteral("status:Deleting Message...")
                       << QStringLiteral("status:Message Deleted") << QStringLiteral("remove:1")
                       << QStringLiteral("status:Disconnecting...") << QStringLiteral("status:Disconnected")
                       << QStringLiteral("end"));
    // Deletions run from the highest number down. The refusal at 2 stops them, so DELE 1 is never
    // sent and only row 3 is removed. The "end" line comes before the error line.
    QTest::newRow("deleted from the last, a refusal keeps the rest")
        << (login() << listing(3, "+OK\r\n1 90\r\n2 90\r\n3 90\r\n.\r\n")
                    << retrieve(1, bounce("a@example.net")) << retrieve(2, bounce("b@example.net"))
                    << retrieve(3, bounce("c@example.net")) << S::expect("DELE 3\r\n") << S::send("+OK\r\n")
                    << S::expect("DELE 2\r\n") << S::send("-ERR cannot\r\n") << quit())
        << (loggedIn() << received(bounceRow.arg(1).arg(QStringLiteral("a@example.net")))
                       << QStringLiteral("bounce:a@example.net")
                       << received(bounceRow.arg(2).arg(QStringLiteral("b@example.net")))
                       << QStringLiteral("bounce:b@example.net")
                       << received(bounceRow.arg(3).arg(QStringLiteral("c@example.net")))
                       << QStringLiteral("bounce:c@example.net") << QStringLiteral("status:All Messages Received")
                       << QStringLiteral("status:Deleting Message...") << QStringLiteral("status:Message Deleted")
                       << QStringLiteral("remove:3") << QStringLiteral("status:Delete Message...")
                       << QStringLiteral("status:") + failed << QStringLiteral("end") << QStringLiteral("error:") + failed);
    // A listing line whose number does not parse leads to RETR 0, which the server refuses.
    QTest::newRow("listing lines without a number")
        << (login() << listing(1, "+OK\r\nx 120\r\n.\r\n") << S::expect("RETR 0\r\n")
                    << S::send("-ERR no such message\r\n") << quit())
        << (loggedIn() << QStringLiteral("status:Retrieving Messages...")
                       << QStringLiteral("status:Failed to retrieve message.") << QStringLiteral("end")
                       << QStringLiteral("error:Failed to retrieve message."));
    // Message 1 stays listed with its bounce after the refusal, and no DELE is sent.
    QTest::newRow("retrieval refused, nothing deleted")
        << (login() << listing(2, "+OK\r\n1 90\r\n2 90\r\n.\r\n")
                    << retrieve(1, bounce("a@example.net")) << S::expect("RETR 2\r\n") << S::send("-ERR gone\r\n")
                    << quit())
        << (loggedIn() << received(bounceRow.arg(1).arg(QStringLiteral("a@example.net")))
                       << QStringLiteral("bounce:a@example.net") << QStringLiteral("status:Retrieving Messages...")
                       << QStringLiteral("status:Failed to retrieve message.") << QStringLiteral("end")
                       << QStringLiteral("error:Failed to retrieve message."));
    // The delay notice comes from the mailer daemon too, yet it is no
    // bounce: not listed, and not deleted though bounces are removed. The
    // forwarded address's bounce is listed by the address the list holds.
    QTest::newRow("delay notice kept, forwarded bounce by its original address")
        << (login() << listing(2, "+OK\r\n1 900\r\n2 900\r\n.\r\n")
                    << retrieve(1, notice("b02-delay-dsn.eml")) << retrieve(2, notice("b01-forwarded-dsn.eml"))
                    << S::expect("DELE 2\r\n") << S::send("+OK\r\n") << quit())
        << (loggedIn() << received(
                              QStringLiteral("row:1:Delivery Status Notification (Delay):paul@slow.example:Unknown"))
                       << received(QStringLiteral("row:2:Undelivered Mail Returned to Sender:john@old.example:Bounce"))
                       << QStringLiteral("bounce:john@old.example") << QStringLiteral("status:All Messages Received")
                       << QStringLiteral("status:Deleting Message...") << QStringLiteral("status:Message Deleted")
                       << QStringLiteral("remove:2") << QStringLiteral("status:Disconnecting...")
                       << QStringLiteral("status:Disconnected") << QStringLiteral("end"));
    // Zero messages: no RETR, and no "All Messages Received" status.
    QTest::newRow("empty mailbox")
        << (login() << listing(0, "+OK 0 messages\r\n.\r\n") << quit())
        << (loggedIn() << QStringLiteral("status:Disconnecting...") << QStringLiteral("status:Disconnected")
                       << QStringLiteral("end"));
    // A refused password shows no "Login Successful" and no "clear-messages", and nothing past
    // PASS is asked.
    QTest::newRow("wrong password")
        << (greeting() << S::expect("USER jane\r\n") << S::send("+OK\r\n") << S::expect("PASS s3cr3t\r\n")
                       << S::send("-ERR [AUTH] Authentication failed.\r\n") << quit())
        << QStringList{QStringLiteral("clear-results"), QStringLiteral("start"), QStringLiteral("status:Connecting..."),
                       QStringLiteral("status:Connection Established"),
                       QStringLiteral("status:Invalid POP3 password entered."), QStringLiteral("end"),
                       QStringLiteral("error:Invalid POP3 password entered.")};
    // The server's bytes quoted in the reason show their control characters.
    const QString garbled = QStringLiteral(u"The POP3 server's reply was not understood.\n\nCode: 113\n\nThe "
                                           u"server's answer is not a POP3 reply: \"\u2400\u241b[2Jgone\u2407\".");
    // Each control byte is shown as its Unicode control picture: NUL as U+2400, ESC as U+241B, BEL
    // as U+2407. The script ends after the bad reply.
    QTest::newRow("not a reply, with control characters")
        << (login() << S::expect("STAT\r\n") << S::send(QByteArrayLiteral("\x00\x1b[2Jgone\x07\r\n")))
        << (QStringList{QStringLiteral("clear-results"), QStringLiteral("start"), QStringLiteral("status:Connecting..."),
                        QStringLiteral("status:Connection Established"), QStringLiteral("status:Login Successful"),
                        QStringLiteral("clear-messages"), QStringLiteral("status:Listing Messages..."),
                        QStringLiteral("status:") + garbled, QStringLiteral("end"), QStringLiteral("error:") + garbled});
    // The session lost on the way ends the check with an error, and what was
    // found stays listed.
    QTest::newRow("connection lost")
        << (login() << listing(2, "+OK\r\n1 90\r\n2 90\r\n.\r\n")
                    << retrieve(1, bounce("a@example.net")) << S::expect("RETR 2\r\n") << S::close())
        << (loggedIn() << received(bounceRow.arg(1).arg(QStringLiteral("a@example.net")))
                       << QStringLiteral("bounce:a@example.net") << QStringLiteral("status:Retrieving Messages...")
                       << QStringLiteral("status:The connection to the POP3 server was lost.\n\nCode: 102")
                       << QStringLiteral("end")
                       << QStringLiteral("error:The connection to the POP3 server was lost.\n\nCode: 102"));
    // A server that sends more than it announced ends the check with the
    // reason, however long it would go on; the client quits by itself.
    const QString tooLong = QStringLiteral("Failed to retrieve message.\n\nThe server sent more than 65716 bytes for "
                                           "message 2, which it listed at 90 bytes.");
    // Lines of 70 x characters follow without end, so only the client's limit can stop the
    // message.
    QTest::newRow("message flooding past its listed size")
        << (login() << listing(2, "+OK\r\n1 90\r\n2 90\r\n.\r\n") << retrieve(1, bounce("a@example.net"))
                    << S::expect("RETR 2\r\n") << S::send("+OK\r\n") << S::endless(QByteArray(70, 'x') + "\r\n"))
        << (loggedIn() << received(bounceRow.arg(1).arg(QStringLiteral("a@example.net")))
                       << QStringLiteral("bounce:a@example.net") << QStringLiteral("status:Retrieving Messages...")
                       << QStringLiteral("status:") + tooLong << QStringLiteral("end")
                       << QStringLiteral("error:") + tooLong);
    // The list is refused before "List Received" would be shown.
    QStringList listingRefused = loggedIn();
    listingRefused.removeLast();
    const QString tooMany = QStringLiteral(
        "Failed to list messages.\n\nThe server's list of messages is longer than the count it gave (1).");
    // STAT gives 1 but two lines are listed. The client still sends QUIT, which the script expects
    // last.
    QTest::newRow("listing longer than its count")
        << (login() << listing(1, "+OK\r\n1 90\r\n2 90\r\n.\r\n") << S::expect("QUIT\r\n"))
        << (listingRefused << QStringLiteral("status:") + tooMany << QStringLiteral("end")
                           << QStringLiteral("error:") + tooMany);
}

void TestMailboxCheck::exchanges()
{
    QFETCH(Script, script);
    QFETCH(QStringList, expected);
    ScriptedServer server(script);
    RecordingView view;
    // Bounces are deleted only because this option is set; the delete steps in the scripts rely on
    // it.
    view.options.removeBounces = true;
    MailboxCheck check(view);
    check.client().timeLimits = testLimits();
    QVERIFY(check.start(settingsFor(server.port()), QMAddressList()));
    // The view ends first; the server may finish its last steps after that, hence the second QTRY.
    QTRY_VERIFY(view.ended());
    QVERIFY2(server.mismatch().isEmpty(), qPrintable(server.mismatch()));
    QTRY_VERIFY(server.finished());
    QCOMPARE(view.events, expected);
    // The check's own bounce list must match the addresses it showed, in the same order.
    QCOMPARE(check.bounceAddresses(), view.bounces);
    QVERIFY(!check.isRunning());
}

void TestMailboxCheck::failuresBeforeLogin_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QStringList>("expected");
    // The status and the message box name the code and say why.
    const QString refused = QStringLiteral("The POP3 server refused the connection.\n\nCode: 22\n\n"
                                           "127.0.0.1 refused the connection on port <port>.");
    // Without a server or a port the check never starts: it clears the results and beeps.
    QTest::newRow("no server named") << QString() << QStringLiteral("110")
                                     << QStringList{QStringLiteral("clear-results"), QStringLiteral("beep")};
    QTest::newRow("no port") << QStringLiteral("127.0.0.1") << QString()
                             << QStringList{QStringLiteral("clear-results"), QStringLiteral("beep")};
    QTest::newRow("nobody listening")
        << QStringLiteral("127.0.0.1") << QStringLiteral("closed")
        << QStringList{QStringLiteral("clear-results"), QStringLiteral("start"), QStringLiteral("status:Connecting..."),
                       QStringLiteral("status:") + refused, QStringLiteral("end"), QStringLiteral("error:") + refused};
}

void TestMailboxCheck::failuresBeforeLogin()
{
    QFETCH(QString, server);
    QFETCH(QString, port);
    QFETCH(QStringList, expected);
    // The probe is declared inside the block, so it stops listening when the block ends, and
    // nothing listens on the port it was given.
    if (port == QLatin1String("closed")) {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = QString::number(probe.serverPort());
        for (QString &line : expected)
            line.replace(QLatin1String("<port>"), port);
    }
    RecordingView view;
    MailboxCheck check(view);
    check.client().timeLimits = testLimits();
    MailboxCheckSettings settings = settingsFor(0);
    settings.server = server;
    settings.portText = port;
    const bool started = check.start(settings, QMAddressList());
    // Both rows that never start expect exactly two lines; a started check expects more.
    QCOMPARE(started, expected.size() > 2);
    if (started)
        QTRY_VERIFY(view.ended());
    QCOMPARE(view.events, expected);
}

// The hook reverses the rows once all messages are received, before any deletion. Message 2, the
// only non-bounce, must be the row left.
void TestMailboxCheck::deletedRowsAreFoundByNumber()
{
    // Rows dragged into another order: each deletion removes its own
    // message's row, not the row at its number's position.
    ScriptedServer server(login() << listing(3, "+OK\r\n1 9\r\n2 9\r\n3 9\r\n.\r\n")
                                  << retrieve(1, bounce("a@example.net")) << retrieve(2, kOrdinary)
                                  << retrieve(3, bounce("c@example.net")) << S::expect("DELE 3\r\n")
                                  << S::send("+OK\r\n") << S::expect("DELE 1\r\n") << S::send("+OK\r\n") << quit());
    RecordingView view;
    view.options.removeBounces = true;
    // The hook runs inside note, after the line is appended, so it acts just before the deletions
    // begin.
    view.inside = [&view](const QString &event) {
        if (event == QLatin1String("status:All Messages Received"))
            std::reverse(view.rows.begin(), view.rows.end());
    };
    MailboxCheck check(view);
    check.client().timeLimits = testLimits();
    QVERIFY(check.start(settingsFor(server.port()), QMAddressList()));
    QTRY_VERIFY(view.ended());
    QVERIFY2(server.mismatch().isEmpty(), qPrintable(server.mismatch()));
    QCOMPARE(view.rowNumbers(), QList<qint32>{2});
    QVERIFY(view.events.indexOf(QStringLiteral("remove:3")) < view.events.indexOf(QStringLiteral("remove:1")));
}

void TestMailboxCheck::closingMidCheckDeletesNothing()
{
    // The window closes while the second message is listed: the connection
    // is cut without QUIT and nothing of the check runs any more.
    ScriptedServer server(login() << listing(3, "+OK\r\n1 9\r\n2 9\r\n3 9\r\n.\r\n")
                                  << retrieve(1, bounce("a@example.net")) << retrieve(2, bounce("b@example.net")));
    RecordingView view;
    view.options.removeBounces = true;
    MailboxCheck check(view);
    check.client().timeLimits = testLimits();
    // Closing from inside the hook for row 2's line means the check stops before it records
    // message 2's bounce.
    view.inside = [&check](const QString &event) {
        if (event.startsWith(QLatin1String("row:2:")))
            check.windowClosed();
    };
    QVERIFY(check.start(settingsFor(server.port()), QMAddressList()));
    QTRY_VERIFY(server.connectionClosed());
    // Lets any queued events be delivered, so a line sent after the close would show up before the
    // checks below.
    QCoreApplication::processEvents();
    QCOMPARE(view.events.last(), QStringLiteral("row:2:failure notice:b@example.net:Bounce"));
    QVERIFY(!server.received().contains("DELE"));
    QVERIFY(!server.received().contains("QUIT"));
    QVERIFY(!server.received().contains("RETR 3"));
    // Only message 1's bounce was recorded, because message 2's bounce line would follow its row
    // line.
    QCOMPARE(check.bounceAddresses(), QStringList{QStringLiteral("a@example.net")});
}

void TestMailboxCheck::serverAvailable()
{
    // The client's server test, which no check asks for, shows its answer
    // and nothing else.
    ScriptedServer server({S::send("+OK POP3 ready\r\n"), S::expect("QUIT\r\n")});
    RecordingView view;
    MailboxCheck check(view);
    check.client().timeLimits = testLimits();
    // Address and Port are set on the client directly, since no check settings are passed.
    check.client().Address = QStringLiteral("127.0.0.1");
    check.client().Port = server.port();
    check.client().checkServerAvailable();
    QTRY_COMPARE(view.events, QStringList{QStringLiteral("status:Server Available")});
    QVERIFY2(server.mismatch().isEmpty(), qPrintable(server.mismatch()));
    QTRY_VERIFY(server.finished());
    QVERIFY(!check.isRunning());
}

void TestMailboxCheck::errorTexts_data()
{
    // An empty reason gives the code's text alone.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason"); // the client's, given with the code
    QTest::newRow("1") << 1 << QStringLiteral("Invalid POP3 password entered.") << QString();
    QTest::newRow("2") << 2 << QStringLiteral("Unknown POP3 username entered.") << QString();
    QTest::newRow("3") << 3 << QStringLiteral("Message failed to be deleted.") << QString();
    QTest::newRow("4") << 4 << QStringLiteral("Failed to list messages.") << QString();
    QTest::newRow("5") << 5 << QStringLiteral("Failed to retrieve lines.") << QString();
    QTest::newRow("6") << 6 << QStringLiteral("Failed to retrieve message.") << QString();
    QTest::newRow("22") << 22 << QStringLiteral("The POP3 server refused the connection.\n\nCode: 22") << QString();
    QTest::newRow("101") << 101 << QStringLiteral("The connection to the POP3 server failed.\n\nCode: 101")
                         << QString();
    QTest::newRow("102") << 102 << QStringLiteral("The connection to the POP3 server was lost.\n\nCode: 102")
                         << QString();
    QTest::newRow("104") << 104 << QStringLiteral("The connection to the POP3 server failed.\n\nCode: 104")
                         << QString();
    QTest::newRow("110") << 110 << QStringLiteral("The POP3 server did not answer in time.\n\nCode: 110") << QString();
    QTest::newRow("111") << 111
                         << QStringLiteral("A secure connection to the POP3 server could not be made.\n\nCode: 111")
                         << QString();
    QTest::newRow("112") << 112
                         << QStringLiteral("The POP3 server closed the connection before it was ready.\n\nCode: 112")
                         << QString();
    QTest::newRow("113") << 113 << QStringLiteral("The POP3 server's reply was not understood.\n\nCode: 113")
                         << QString();
    QTest::newRow("114") << 114 << QStringLiteral("The network connection to the POP3 server failed.\n\nCode: 114")
                         << QString();
    // Codes 103 and 106 are compared against ErrorCodeHandler's own text, not a literal string.
    QTest::newRow("103 keeps its own text") << 103 << ErrorCodeHandler::GetSocketErrorMsg(103) << QString();
    // An unknown code still gets a "Code:" line after the generic text.
    QTest::newRow("unknown code") << 99 << QStringLiteral("Unknown Socket Error\n\nCode: 99") << QString();
    // What the client says beyond the code follows it, and a reason that
    // only repeats the code's text is not shown twice.
    const QString expired = QStringLiteral("The server's certificate expired on 2024-01-01T00:00:00Z.");
    // A reason follows the code's text after a blank line.
    QTest::newRow("111 with the certificate's fault")
        << 111 << QStringLiteral("A secure connection to the POP3 server could not be made.\n\nCode: 111\n\n") + expired
        << expired;
    QTest::newRow("103 with the name") << 103
                                       << ErrorCodeHandler::GetSocketErrorMsg(103) +
                                              QStringLiteral("\n\nThe server name pop.exmple.org could not be found.")
                                       << QStringLiteral("The server name pop.exmple.org could not be found.");
    // The reason equals the code's text, so it appears only once.
    QTest::newRow("106 with its own text")
        << 106 << ErrorCodeHandler::GetSocketErrorMsg(106) << ErrorCodeHandler::GetSocketErrorMsg(106);
    // Codes 1 to 6 carry no "Code:" line, so the reason follows the message text directly after a
    // blank line.
    QTest::newRow("6 with the client's reason")
        << 6 << QStringLiteral("Failed to retrieve message.\n\nThe message is larger than 1000 bytes.")
        << QStringLiteral("The message is larger than 1000 bytes.");
}

void TestMailboxCheck::errorTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QString, reason);
    // errorText is static, so no check or view is needed.
    QCOMPARE(MailboxCheck::errorText(code, reason), text);
}

QTEST_GUILESS_MAIN(TestMailboxCheck)
#include "tst_mailboxcheck.moc"

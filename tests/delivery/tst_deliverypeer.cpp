// SPDX-License-Identifier: GPL-3.0-or-later
// Whole delivery runs, without widgets, through the real SMTP client to a
// real server (aiosmtpd), plain, over TLS and with STARTTLS; every message
// the server stored is read back by Python's email parser. A relay strips
// the STARTTLS offer, and scripted servers close after a message's data and
// send control characters in their replies.
#include "delivery_helper.h"

#include "delivery/core/DeliveryLog.h"
#include "delivery/core/DeliveryRun.h"
#include "delivery/core/HeadlessDeliveryView.h"
#include "delivery/core/SmtpDeliveryClient.h"
#include "support/ForwardingProxy.h"
#include "support/PythonPeer.h"
#include "support/ScriptedServer.h"
#include "support/StoredMessages.h"
#include "support/TestCertificates.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using State = DeliveryRun::State;

namespace {

// The same user and password go to the peer's command line in startPeer and to the client in
// HeadlessRun, so the client's login matches what the peer accepts.
const QString kUser = QStringLiteral("mailer");
const QString kPassword = QStringLiteral("s3cret pass");

// r1 ... rN; records 3 and 8 have a second address.
QMAddressListRef recipients(int count)
{
    QStringList fields;
    for (int i = 1; i <= count; ++i)
        fields << (i == 3 || i == 8 ? QStringLiteral("r%1@example.com;r%1b@example.com").arg(i)
                                    : QStringLiteral("r%1@example.com").arg(i));
    QMAddressListRef list = makeRecipients(fields);
    // Indexes here are zero-based while the names count from one: Records[0] is r1 and gets "Zoë",
    // Records[1] gets First2 and Last2, the pairing the stored-message checks rebuild from each
    // address's number.
    for (int i = 0; i < count; ++i) {
        list->Records[i]->FirstName = i == 0 ? QStringLiteral(u"Zoë") : QStringLiteral("First%1").arg(i + 1);
        list->Records[i]->LastName = QStringLiteral("Last%1").arg(i + 1);
    }
    return list;
}

// The subject and both texts carry (~ Recipient->... ~) fields, so every stored message shows
// whether it was merged for its own record; the extra header is checked on each stored message
// too.
MessageDesign design()
{
    MessageDesign design;
    design.Subject = QStringLiteral("Offer for (~ Recipient->FirstName ~)");
    design.MessagePlainText = QStringLiteral("Dear (~ Recipient->FirstName ~) (~ Recipient->LastName ~),\nour offer.\n");
    design.MessageCodedHTML = QStringLiteral("<p>Dear <b>(~ Recipient->FirstName ~)</b></p>");
    design.IncludePlainText = true;
    design.IncludeStyledText = true;
    design.SupportUTF8 = true;
    design.AdditionalHeaders = {{QStringLiteral("X-Campaign"), QStringLiteral("Spring")}};
    return design;
}

QMAddressListRef senders()
{
    auto list = std::make_shared<QMAddressList>();
    auto sender = std::make_shared<QMContactEntry>(*list);
    sender->FirstName = QStringLiteral("Mailer");
    sender->EMailAddress = QStringLiteral("mailer@example.com");
    list->appendNewRecords({sender});
    return list;
}

// A run of the core as the sheet runs it, with the real client.
struct HeadlessRun
{
    HeadlessRun(QMAddressListRef list, const QString &host, quint16 port, int encryption)
        : view(design(), senders(), list)
        , run(view, client, list, senders())
    {
        // The socket is set up before any Deliver; the encryption number is passed as the tests
        // give it, 3 where TLS is required and -1 otherwise.
        SmtpDeliveryClient::configure(client.socket(), host, QString::number(port), kUser, kPassword, encryption);
        // A loopback server greets at once: a silent one soon counts as
        // waiting for TLS.
        client.socket().timeLimits.greetingWaitMs = 1'000;
        // The chosen records are counted once, here, so a test changes ChosenForMailing before it
        // builds the run, as deliveryToARealServer does for r20.
        run.countChosenRecipients();
    }
    // Members are built in declaration order and run receives view and client in the initializer,
    // so run must stay declared after both.
    HeadlessDeliveryView view;
    SmtpDeliveryClient client;
    DeliveryRun run;
};

// A run that went through its recipients, failed ones included: back to Idle with Deliver left
// disabled.
bool runEnded(const DeliveryRun &run)
{
    return run.state() == State::Idle && !run.display().deliverEnabled;
}

// Ended by a failure: idle, Deliver enabled again.
bool runFailed(const DeliveryRun &run)
{
    // Unlike runEnded, Deliver is enabled again; the log-size check keeps a bare Idle state with
    // Deliver enabled from counting as a failure.
    return run.state() == State::Idle && run.display().deliverEnabled && run.logLines().size() > 1;
}

} // namespace

class TestDeliveryPeer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void deliveryToARealServer_data();
    void deliveryToARealServer();
    void serverDropsInTheMiddleOfASet();
    void serverClosesAfterTheData();
    void strippedStartTlsEndsTheRun();
    void serverControlCharactersShown_data();
    void serverControlCharactersShown();

private:
    bool startPeer(PythonPeer &peer, const QString &folder, const QStringList &extra);

    // m_dir is shared by all tests: each test's peer stores into its own subfolder, and the
    // certificates sit in its "tls" folder.
    QTemporaryDir m_dir;
    TestCertificates m_certificates;
};

// The certificates are made once; the TLS rows and strippedStartTlsEndsTheRun hand their files to
// the peer and their CA to the client.
void TestDeliveryPeer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(m_certificates.create(m_dir.filePath(QStringLiteral("tls"))), qPrintable(m_certificates.error()));
}

// A test that installs a trusting socket factory would otherwise leave it in place for the next
// one.
void TestDeliveryPeer::cleanup()
{
    SmtpDeliveryClient::setSocketFactoryHook({});
}

// The peer stores each message it accepts in folder; extra adds the refusals, drops and TLS
// options a test needs.
bool TestDeliveryPeer::startPeer(PythonPeer &peer, const QString &folder, const QStringList &extra)
{
    QDir().mkpath(folder);
    return peer.start(QStringLiteral(QM_TEST_SUPPORT_DIR "/smtp_peer.py"),
                      QStringList{folder, QStringLiteral("--user"), kUser, QStringLiteral("--password"), kPassword}
                          + extra);
}

void TestDeliveryPeer::deliveryToARealServer_data()
{
    QTest::addColumn<QString>("mode"); // "plain", "tls", "starttls", "starttls required"
    QTest::newRow("plain") << QStringLiteral("plain");
    QTest::newRow("TLS from the first byte") << QStringLiteral("tls");
    QTest::newRow("None chosen, STARTTLS offered") << QStringLiteral("starttls");
    QTest::newRow("TLS chosen, STARTTLS offered") << QStringLiteral("starttls required");
}

void TestDeliveryPeer::deliveryToARealServer()
{
    // 24 records in sets of 5; the server refuses r5 (550) and r10 (553) at
    // RCPT, r15 (521) after its data, and the second address of record 8.
    QFETCH(QString, mode);
    const QString folder = m_dir.filePath(mode);
    QStringList extra{QStringLiteral("--refuse"), QStringLiteral("r5@example.com=550"), QStringLiteral("--refuse"),
                      QStringLiteral("r10@example.com=553"), QStringLiteral("--refuse"),
                      QStringLiteral("r8b@example.com=550"), QStringLiteral("--refuse-data"),
                      QStringLiteral("r15@example.com=521")};
    if (mode != QLatin1String("plain"))
        extra << QStringLiteral("--cert") << m_certificates.certificateFile() << QStringLiteral("--key")
              << m_certificates.keyFile();
    if (mode.startsWith(QLatin1String("starttls")))
        extra << QStringLiteral("--starttls");
    PythonPeer peer;
    QVERIFY2(startPeer(peer, folder, extra), qPrintable(peer.error()));
    // The client trusts the test CA, so the TLS and STARTTLS rows can verify the peer's
    // certificate for "localhost"; in the plain row nothing uses it.
    SmtpDeliveryClient::setSocketFactoryHook(MailClientBase::factoryTrusting(m_certificates.caFile()));

    const QMAddressListRef list = recipients(24);
    // Zero-based, so Records[19] is r20; it must be unchosen before HeadlessRun counts the chosen
    // records.
    list->Records[19]->ChosenForMailing = false; // r20 is not part of this mailing
    // The "starttls" row passes -1 yet still runs over TLS, because the server offers STARTTLS;
    // the envelope's tls flag below is expected true in every row but "plain".
    const bool required = mode == QLatin1String("tls") || mode == QLatin1String("starttls required");
    HeadlessRun headless(list, QStringLiteral("localhost"), peer.port(), required ? 3 : -1);
    headless.view.limit = {true, QStringLiteral("5")};
    headless.run.Deliver();
    QTRY_VERIFY_WITH_TIMEOUT(runEnded(headless.run), 60'000);

    // Record by record: index 4 (r5, 550 at RCPT) Bounced; index 7 Bounced, since its second
    // address r8b got 550 although r8 itself was accepted; index 9 (r10, 553) Invalid E-Mail;
    // index 14 (r15, 521 after its data) Protocol Error; index 19 (unchosen r20) keeps Imported.
    QStringList expected(24, QStringLiteral("Sent"));
    expected[4] = QStringLiteral("Bounced");
    expected[7] = QStringLiteral("Bounced");
    expected[9] = QStringLiteral("Invalid E-Mail");
    expected[14] = QStringLiteral("Protocol Error");
    expected[19] = QStringLiteral("Imported");
    QCOMPARE(statuses(*list), expected);
    const QStringList log = headless.run.logLines();
    // 23 chosen records in sets of 5 make 5 sets (5+5+5+5+3), one connection each.
    QCOMPARE(log.count(QStringLiteral("Connecting...")), 5);
    QCOMPARE(log.last(), QStringLiteral("No messages left to send."));
    QVERIFY(log.contains(QStringLiteral("Server Error During Send To: First10 Last10 <r10@example.com> "
                                        "(5.1.3 mailbox name not allowed: 553)")));
    QVERIFY(log.contains(QStringLiteral(u"Message Delivered To: Zoë Last1 <r1@example.com>")));
    QCOMPARE(headless.view.log, log);

    // What the server stored: one message per accepted address, never one
    // twice, none for a refused one; each merged for its recipient.
    const QList<StoredMessage> stored = storedMessages(folder);
    // 23 chosen records plus the second addresses r3b and r8b give 25 addresses; less r5, r10 and
    // r8b refused at RCPT and r15 refused after its data leaves 21.
    QCOMPARE(stored.size(), 21);
    QSet<QString> seen;
    for (const StoredMessage &message : stored) {
        const QJsonArray to = message.envelope.value(QStringLiteral("to")).toArray();
        QCOMPARE(to.size(), 1);
        const QString address = to.at(0).toString();
        QVERIFY2(!seen.contains(address), qPrintable(address));
        seen.insert(address);
        QCOMPARE(message.envelope.value(QStringLiteral("from")).toString(), QStringLiteral("mailer@example.com"));
        QCOMPARE(message.envelope.value(QStringLiteral("tls")).toBool(), mode != QLatin1String("plain"));

        const QJsonObject &parsed = message.parsed;
        QVERIFY2(!parsed.contains(QStringLiteral("error")), qPrintable(parsed.value(QStringLiteral("error")).toString()));
        QCOMPARE(parsed.value(QStringLiteral("defects")).toArray().size(), 0);
        const int n = address.mid(1, address.indexOf(QLatin1Char('@')) - 1).remove(QLatin1Char('b')).toInt();
        const QString first = n == 1 ? QStringLiteral(u"Zoë") : QStringLiteral("First%1").arg(n);
        QCOMPARE(message.header(QStringLiteral("Subject")), QStringLiteral("Offer for ") + first);
        QCOMPARE(message.header(QStringLiteral("To")),
                 first + QStringLiteral(" Last%1 <%2>").arg(n).arg(address));
        QCOMPARE(message.header(QStringLiteral("From")), QStringLiteral("Mailer <mailer@example.com>"));
        QCOMPARE(message.header(QStringLiteral("X-Campaign")), QStringLiteral("Spring"));
        // The form's empty line after each text reads as one more line end.
        const QStringList alternatives = message.alternativeTexts();
        QCOMPARE(alternatives.size(), 2);
        // The plain text "...,\nour offer.\n" comes back with one more "\n", the form's empty line
        // noted above.
        QCOMPARE(alternatives.at(0), QStringLiteral("Dear %1 Last%2,\nour offer.\n\n").arg(first).arg(n));
        QVERIFY(alternatives.at(1).contains(QStringLiteral("<b>%1</b>").arg(first)));
    }
    for (const QString &refused : {QStringLiteral("r5@example.com"), QStringLiteral("r10@example.com"),
                                   QStringLiteral("r8b@example.com"), QStringLiteral("r15@example.com"),
                                   QStringLiteral("r20@example.com")})
        QVERIFY2(!seen.contains(refused), qPrintable(refused));
    // Both addresses of a record are mailed: r3b is taken, and r8 is taken although r8b of the
    // same record was refused.
    QVERIFY(seen.contains(QStringLiteral("r3b@example.com")));
    QVERIFY(seen.contains(QStringLiteral("r8@example.com")));
}

void TestDeliveryPeer::serverDropsInTheMiddleOfASet()
{
    // The server takes 7 messages, then drops the connection at the end of
    // the 8th message's data without answering it. Sets of 5: the second
    // set loses its last three, the run goes on, and nothing is received
    // twice.
    const QString folder = m_dir.filePath(QStringLiteral("dropping"));
    PythonPeer peer;
    // The peer answers 7 messages; the 8th (r8, second in the second set of 5) loses its
    // connection after its data.
    QVERIFY2(startPeer(peer, folder, {QStringLiteral("--drop-after"), QStringLiteral("7")}), qPrintable(peer.error()));
    QStringList fields;
    for (int i = 1; i <= 20; ++i)
        fields << QStringLiteral("r%1@example.com").arg(i);
    const QMAddressListRef list = makeRecipients(fields);
    HeadlessRun headless(list, QStringLiteral("127.0.0.1"), peer.port(), -1);
    headless.view.limit = {true, QStringLiteral("5")};
    headless.run.Deliver();
    QTRY_VERIFY_WITH_TIMEOUT(runEnded(headless.run), 60'000);

    QStringList expected(20, QStringLiteral("Sent"));
    // Zero-based 7, 8 and 9 are r8, r9 and r10, the rest of the second set (r6 to r10); r6 and r7
    // stay Sent.
    expected[7] = expected[8] = expected[9] = QStringLiteral("Connection Error");
    QCOMPARE(statuses(*list), expected);
    const QStringList log = headless.run.logLines();
    const qsizetype failed = log.indexOf(QStringLiteral("Failed to send 3 message(s). Skipped..."));
    // Greater than 1, so the two lines before it, read below, both exist.
    QVERIFY2(failed > 1, qPrintable(log.join(QLatin1Char('\n'))));
    // r8's data went out, then the connection went: it may have arrived
    // (here it did not), and the log says so.
    QCOMPARE(log.at(failed - 1), QStringLiteral("No answer after the message was sent to: r8@example.com"));
    QCOMPARE(log.at(failed - 2), QStringLiteral("Disconnected."));
    QCOMPARE(log.count(QStringLiteral("No answer after the message was sent to: r8@example.com")), 1);
    // 20 records in sets of 5 make 4 connections: the set that lost its connection is not tried
    // again.
    QCOMPARE(log.count(QStringLiteral("Connecting...")), 4);

    const QList<StoredMessage> stored = storedMessages(folder);
    // 20 recipients less the three of the broken set.
    QCOMPARE(stored.size(), 17);
    QSet<QString> seen;
    for (const StoredMessage &message : stored) {
        const QString address = message.envelope.value(QStringLiteral("to")).toArray().at(0).toString();
        QVERIFY2(!seen.contains(address), qPrintable(address));
        seen.insert(address);
    }
    QVERIFY(!seen.contains(QStringLiteral("r8@example.com")));
}

void TestDeliveryPeer::serverClosesAfterTheData()
{
    // The server takes a's data and closes without a word: a may have been
    // delivered, and the log says so; its word is that of a lost connection.
    using S = ScriptedServer;
    // The script expects exactly these lines from the client; any other line shows up in
    // mismatch().
    ScriptedServer server({S::send("220 test.example ESMTP ready\r\n"), S::expectLine("EHLO "),
                           S::send("250-test.example\r\n250 8BITMIME\r\n"), S::expectLine("MAIL FROM:"),
                           S::send("250 ok\r\n"), S::expect("RCPT TO:<a@example.com>\r\n"), S::send("250 ok\r\n"),
                           S::expect("DATA\r\n"), S::send("354 go\r\n"), S::expectData(), S::close()});
    const QMAddressListRef list = makeRecipients({QStringLiteral("a@example.com")});
    HeadlessRun headless(list, QStringLiteral("127.0.0.1"), server.port(), -1);
    headless.run.Deliver();
    QTRY_VERIFY_WITH_TIMEOUT(runEnded(headless.run), 20'000);
    QVERIFY2(server.mismatch().isEmpty(), qPrintable(server.mismatch()));

    const QStringList log = headless.run.logLines();
    // The text after "220 " of the greeting is what the log shows after "Connected: ".
    const qsizetype connected = log.indexOf(QStringLiteral("Connected: test.example ESMTP ready"));
    QVERIFY2(connected > 0, qPrintable(log.join(QLatin1Char('\n'))));
    QCOMPARE(log.mid(connected + 1, 3),
             (QStringList{QStringLiteral("Disconnected."),
                          QStringLiteral("No answer after the message was sent to: a@example.com"),
                          QStringLiteral("Failed to send 1 message(s). Skipped...")}));
    QCOMPARE(statuses(*list), QStringList{QStringLiteral("Connection Error")});
}

void TestDeliveryPeer::strippedStartTlsEndsTheRun()
{
    // A relay removes the server's STARTTLS offer; with TLS chosen the client
    // says nothing after EHLO but QUIT, though the server offers AUTH, and
    // the log tells why the run ended.
    const QString folder = m_dir.filePath(QStringLiteral("stripped"));
    PythonPeer peer;
    QVERIFY2(startPeer(peer, folder,
                       {QStringLiteral("--cert"), m_certificates.certificateFile(), QStringLiteral("--key"),
                        m_certificates.keyFile(), QStringLiteral("--starttls")}),
             qPrintable(peer.error()));
    SmtpDeliveryClient::setSocketFactoryHook(MailClientBase::factoryTrusting(m_certificates.caFile()));
    ForwardingProxy relay(QHostAddress::LocalHost, peer.port());
    // The relay drops the "250-STARTTLS" line from the EHLO reply, so the client sees a server
    // without STARTTLS.
    relay.hideServerLine("250-STARTTLS");
    const QMAddressListRef list = makeRecipients({QStringLiteral("a@example.com"), QStringLiteral("b@example.com")});
    // Encryption 3, TLS required: with no STARTTLS offered the client must give up before it logs
    // in or sends anything.
    HeadlessRun headless(list, QStringLiteral("localhost"), relay.port(), 3);
    headless.run.Deliver();
    QTRY_VERIFY_WITH_TIMEOUT(runFailed(headless.run), 20'000);
    QTRY_VERIFY_WITH_TIMEOUT(relay.clientClosed(), 20'000);

    const QList<QByteArray> lines = relay.clientLines();
    // Only EHLO and QUIT reached the relay, though the server offers AUTH.
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(0).startsWith("EHLO "));
    QCOMPARE(lines.at(1), QByteArray("QUIT"));
    const QStringList log = headless.run.logLines();
    QCOMPARE(log.mid(log.size() - 2),
             (QStringList{QStringLiteral("Socket Error: 111"),
                          QStringLiteral(
                              "localhost does not offer STARTTLS, and this account requires TLS: nothing was sent.")}));
    // Both records are marked even though neither was tried, and the server stored nothing.
    QCOMPARE(statuses(*list), (QStringList{QStringLiteral("Server Error"), QStringLiteral("Server Error")}));
    QVERIFY(storedMessages(folder).isEmpty());
}

void TestDeliveryPeer::serverControlCharactersShown_data()
{
    using S = ScriptedServer;
    QTest::addColumn<QList<ScriptedServer::Step>>("script");
    QTest::addColumn<QStringList>("lines");
    // Each control byte is shown as its Unicode control picture, U+2400 plus the byte (NUL as
    // U+2400, BEL 0x07 as U+2407, ESC 0x1b as U+241B), DEL 0x7f as U+2421, while the tab stays a
    // tab.
    QTest::newRow("greeting and refusal")
        << QList<ScriptedServer::Step>{S::send(QByteArrayLiteral("220 test.example\x00 ESMTP\x1b[2J ready\r\n")),
                                       S::expectLine("EHLO "), S::send("250 test.example\r\n"),
                                       S::expectLine("MAIL FROM:"), S::send("250 ok\r\n"),
                                       S::expect("RCPT TO:<a@example.com>\r\n"),
                                       S::send(QByteArrayLiteral("550 5.1.1 no\x00such\x07user\tthere\x7f\r\n")),
                                       S::expect("RSET\r\n"), S::send("250 reset\r\n"), S::expect("QUIT\r\n"),
                                       S::close()}
        << QStringList{QStringLiteral(u"Connected: test.example\u2400 ESMTP\u241b[2J ready"),
                       QStringLiteral(u"Server Error During Send To: a@example.com (5.1.1 no\u2400such\u2407user\tthere"
                                      u"\u2421: 550)")};
    // A first line that is not a reply code: the script has no more steps, and the whole line
    // appears quoted in the log with its control bytes shown as pictures.
    QTest::newRow("not a reply")
        << QList<ScriptedServer::Step>{S::send(QByteArrayLiteral("\x01\x00\x1b]0;owned\x07\r\n"))}
        << QStringList{QStringLiteral("Socket Error: 113"),
                       QStringLiteral(u"The server's answer is not an SMTP reply: \"\u2401\u2400\u241b]0;owned\u2407\".")};
}

void TestDeliveryPeer::serverControlCharactersShown()
{
    QFETCH(QList<ScriptedServer::Step>, script);
    QFETCH(QStringList, lines);
    ScriptedServer server(script);
    const QMAddressListRef list = makeRecipients({QStringLiteral("a@example.com")});
    HeadlessRun headless(list, QStringLiteral("127.0.0.1"), server.port(), -1);
    headless.run.Deliver();
    // A run that ends on a bad reply may go Idle with Deliver enabled or not, so only Idle with
    // some log beyond its first line is awaited.
    QTRY_VERIFY_WITH_TIMEOUT(headless.run.state() == State::Idle && headless.run.logLines().size() > 1, 20'000);
    QVERIFY2(server.mismatch().isEmpty(), qPrintable(server.mismatch()));

    const QStringList log = headless.run.logLines();
    for (const QString &line : lines)
        QVERIFY2(log.contains(line), qPrintable(log.join(QLatin1Char('\n'))));
    // Nothing but the saved log's own line ends and the reply's tab is left
    // of the server's control bytes.
    for (const char c : DeliveryLog::fileBytes(log)) {
        const auto byte = static_cast<unsigned char>(c);
        QVERIFY2(byte == '\t' || byte == '\n' || (byte >= 0x20 && byte != 0x7f), qPrintable(QString::number(byte)));
    }
}

QTEST_MAIN(TestDeliveryPeer)
#include "tst_deliverypeer.moc"

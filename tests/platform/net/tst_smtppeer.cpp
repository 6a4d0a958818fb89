// SPDX-License-Identifier: GPL-3.0-or-later
// The SMTP client against a real server (aiosmtpd, started here on a free
// loopback port), plain and over TLS, with the messages read back by Python's
// email parser.
#include "net_helper.h"

#include "platform/net/SocketErrorCodes.h"
#include "support/TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString kUser = QStringLiteral("mailer");
// The password holds a colon, a space and a non-ASCII letter, so the login succeeds only if the
// client passes all three to the server unchanged.
const QString kPassword = QStringLiteral("pa:ss w\u00f6rd");

// Bytes that are not a JSON object, such as the empty array returned for an unreadable file, give
// an empty object, so the checks that follow fail on a missing field instead of crashing.
QJsonObject readJson(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

// The parser's output lists "headers" as [name, value] pairs. Names match case-insensitively and
// the first match wins. An absent header gives an empty string, the same as a header whose value
// is empty.
QString headerValue(const QJsonObject &parsed, const QString &name)
{
    for (const QJsonValue &header : parsed.value(QStringLiteral("headers")).toArray()) {
        if (header.toArray().at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
            return header.toArray().at(1).toString();
    }
    return {};
}

} // namespace

class TestSmtpPeer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void deliveryRoundTrip_data();
    void deliveryRoundTrip();
    void wrongPasswordIsRefused();
    void stoppedWhileWritingAhead_data();
    void stoppedWhileWritingAhead();

private:
    // tls: "" plain, "first byte" TLS from the first byte, "starttls" plain
    // with STARTTLS offered (also "starttls required").
    bool startPeer(PythonPeer &peer, const QString &folder, const QString &tls);

    QTemporaryDir m_dir;
    TestCertificates m_certificates;
};

void TestSmtpPeer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(m_certificates.create(m_dir.filePath(QStringLiteral("tls"))), qPrintable(m_certificates.error()));
}

bool TestSmtpPeer::startPeer(PythonPeer &peer, const QString &folder, const QString &tls)
{
    QDir().mkpath(folder);
    QStringList arguments{folder, QStringLiteral("--user"), kUser, QStringLiteral("--password"), kPassword};
    // Any non-empty mode hands the peer the certificate and key, but only the two "starttls" modes
    // add --starttls, so "first byte" gets the TLS files without it.
    if (!tls.isEmpty())
        arguments << QStringLiteral("--cert") << m_certificates.certificateFile() << QStringLiteral("--key")
                  << m_certificates.keyFile();
    if (tls.startsWith(QLatin1String("starttls")))
        arguments << QStringLiteral("--starttls");
    return peer.start(QStringLiteral(QM_TEST_SUPPORT_DIR "/smtp_peer.py"), arguments);
}

void TestSmtpPeer::deliveryRoundTrip_data()
{
    QTest::addColumn<QString>("tls");
    QTest::newRow("plain") << QString();
    QTest::newRow("TLS from the first byte") << QStringLiteral("first byte");
    QTest::newRow("plain chosen, STARTTLS offered") << QStringLiteral("starttls");
    QTest::newRow("TLS chosen, STARTTLS offered") << QStringLiteral("starttls required");
}

void TestSmtpPeer::deliveryRoundTrip()
{
    QFETCH(QString, tls);
    // Each row stores into its own folder, for example "first byte-store", so the numbered files
    // read below come from this row alone.
    const QString folder = m_dir.filePath(tls.isEmpty() ? QStringLiteral("plain-store") : tls + QStringLiteral("-store"));
    PythonPeer peer;
    QVERIFY2(startPeer(peer, folder, tls), qPrintable(peer.error()));

    SMTPSecureSocket client;
    client.Address = tls.isEmpty() ? QStringLiteral("127.0.0.1") : QStringLiteral("localhost");
    client.Port = peer.port();
    client.Username = kUser;
    client.Password = kPassword;
    // Secure is set only for "first byte" and "starttls required". For "starttls" it stays false,
    // yet the envelope check below expects TLS for every non-empty row, so the client must take up
    // an offered STARTTLS.
    client.Secure = tls == QLatin1String("first byte") || tls == QLatin1String("starttls required");
    client.ConnectionType = 3;
    client.timeLimits.greetingWaitMs = 1'000;
    client.setSocketFactory(MailClientBase::factoryTrusting(m_certificates.caFile()));
    SmtpEventLog log(client);
    // The callback gets bare event names. Disconnecting on "mailsent", which comes once the whole
    // queue is reported, ends the session that the wait below polls for.
    log.inside = [&client](const QString &event) {
        if (event == QLatin1String("mailsent"))
            client.Disconnect();
    };

    // Lines that begin with a dot, and a line holding only a dot, test SMTP dot-stuffing. If that
    // lone "." went out unstuffed it would end the DATA phase early and lose "last line".
    const QString body = QStringLiteral(u"Grüße aus Köln\n.a line with a leading dot\n..and two\n.\nlast line\n");
    auto first = makeMessage(QStringLiteral("Anna <anna@example.com>"), body, QStringLiteral("Mailer <mailer@example.com>"));
    // The non-ASCII letters and the dash must come back from the mail parser as the same text, as
    // checked below.
    first->setSubject(QStringLiteral(u"Prüfung – Übersicht"));
    first->AddCCRecipient(QStringLiteral("carl@example.com"));
    // This address must appear in the envelope but in no header, as the Bcc check below requires.
    first->AddBCCRecipient(QStringLiteral("hidden@example.com"));
    auto second = makeMessage(QStringLiteral("bert@example.com"), QStringLiteral("Second.\n"));
    client.AppendMessage(first);
    client.AppendMessage(second);
    client.SendMail();

    // Both messages go in one session. The first logged event is left out of the comparison, and
    // the list must end with "mailsent" and then "error:102:0".
    QTRY_VERIFY_WITH_TIMEOUT(log.sessionEnded(), 20'000);
    QCOMPARE(log.events.mid(1), (QStringList{QStringLiteral("sent:Anna <anna@example.com>"),
                                             QStringLiteral("sent:bert@example.com"), QStringLiteral("mailsent"),
                                             QStringLiteral("error:102:0")}));

    // The envelope: the bare sender, and every To, CC and BCC address.
    const QJsonObject envelope = readJson([&] {
        // The peer numbers stored messages from 1, so 1.json is the envelope of the first message
        // appended.
        QFile file(folder + QStringLiteral("/1.json"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }());
    QCOMPARE(envelope.value(QStringLiteral("from")).toString(), QStringLiteral("mailer@example.com"));
    QCOMPARE(envelope.value(QStringLiteral("tls")).toBool(), !tls.isEmpty());
    QCOMPARE(envelope.value(QStringLiteral("to")).toArray().toVariantList(),
             (QVariantList{QStringLiteral("anna@example.com"), QStringLiteral("carl@example.com"),
                           QStringLiteral("hidden@example.com")}));

    // What a mail reader makes of the message.
    const QJsonObject parsed = readJson(runPython(
        {QStringLiteral(QM_TEST_SUPPORT_DIR "/parse_message.py"), folder + QStringLiteral("/1.eml")}));
    // parse_message.py reports an "error" field when it cannot parse the stored file, and that
    // text becomes the failure message.
    QVERIFY2(!parsed.contains(QStringLiteral("error")), qPrintable(parsed.value(QStringLiteral("error")).toString()));
    QCOMPARE(headerValue(parsed, QStringLiteral("Subject")), QStringLiteral(u"Prüfung – Übersicht"));
    QCOMPARE(headerValue(parsed, QStringLiteral("Bcc")), QString());
    QVERIFY(!headerValue(parsed, QStringLiteral("Date")).isEmpty());
    const QJsonObject structure = parsed.value(QStringLiteral("structure")).toObject();
    QCOMPARE(structure.value(QStringLiteral("type")).toString(), QStringLiteral("text/plain"));
    // The stored data keeps the wire's CR LF line ends.
    QCOMPARE(structure.value(QStringLiteral("content")).toString().replace(QLatin1String("\r\n"), QLatin1String("\n")),
             body);

    const QJsonObject secondParsed = readJson(runPython(
        {QStringLiteral(QM_TEST_SUPPORT_DIR "/parse_message.py"), folder + QStringLiteral("/2.eml")}));
    QCOMPARE(secondParsed.value(QStringLiteral("structure"))
                 .toObject()
                 .value(QStringLiteral("content"))
                 .toString()
                 .replace(QLatin1String("\r\n"), QLatin1String("\n")),
             QStringLiteral("Second.\n"));
}

void TestSmtpPeer::wrongPasswordIsRefused()
{
    PythonPeer peer;
    QVERIFY2(startPeer(peer, m_dir.filePath(QStringLiteral("refusing")), QString()), qPrintable(peer.error()));
    SMTPSecureSocket client;
    client.Address = QStringLiteral("127.0.0.1");
    client.Port = peer.port();
    client.Username = kUser;
    client.Password = QStringLiteral("wrong");
    SmtpEventLog log(client);
    client.AppendMessage(makeMessage(QStringLiteral("anna@example.com")));
    client.SendMail();
    QTRY_VERIFY_WITH_TIMEOUT(log.sessionEnded(), 20'000);
    // Exactly three events are expected: one not checked, a refusal carrying SMTP reply 535
    // (authentication credentials invalid), and "error:102:0".
    QCOMPARE(log.events.size(), 3);
    QVERIFY2(log.events.at(1).startsWith(QLatin1String("refused:535:")), qPrintable(log.events.at(1)));
    QCOMPARE(log.events.at(2), QStringLiteral("error:102:0"));
    // An empty folder shows that neither an envelope nor a message was stored.
    QVERIFY(QDir(m_dir.filePath(QStringLiteral("refusing"))).isEmpty());
}

void TestSmtpPeer::stoppedWhileWritingAhead_data()
{
    QTest::addColumn<QString>("action"); // taken in the handler of every third MessageSent
    QTest::newRow("disconnect, then send the rest") << QStringLiteral("disconnect");
    QTest::newRow("graceful stop, then send the rest") << QStringLiteral("graceful");
    QTest::newRow("queue replaced") << QStringLiteral("replace");
    QTest::newRow("client destroyed") << QStringLiteral("destroy");
}

void TestSmtpPeer::stoppedWhileWritingAhead()
{
    // Whenever a message is reported, the next ones are being written on the
    // client's writing thread. Stopping the session there and starting it
    // again, replacing the queue or destroying the client must neither send
    // a wire form of another message nor send one twice, nor crash.
    QFETCH(QString, action);
    const QString folder = m_dir.filePath(QStringLiteral("ahead-") + action);
    PythonPeer peer;
    QVERIFY2(startPeer(peer, folder, QString()), qPrintable(peer.error()));

    auto client = std::make_unique<SMTPSecureSocket>();
    client->Address = QStringLiteral("127.0.0.1");
    client->Port = peer.port();
    client->Username = kUser;
    client->Password = kPassword;
    SmtpEventLog log(*client);
    // Each body opens with a line naming its recipient. The check at the end matches that line
    // against the envelope, so a body sent under another message's envelope is caught.
    const auto queue = [&client](const QString &to) {
        // Large enough that writing it ahead takes a while.
        const QString body = QStringLiteral("For %1\n").arg(to) + QStringLiteral("a line of filler text\n").repeated(2'000);
        client->AppendMessage(makeMessage(to, body));
    };
    QStringList expected;
    for (int i = 1; i <= 14; ++i)
        expected << QStringLiteral("r%1@example.com").arg(i);
    for (const QString &to : std::as_const(expected))
        queue(to);
    // sent counts "sent" events across all sessions and is never reset, so the action fires on the
    // 3rd, 6th, 9th and 12th message overall.
    int sent = 0;
    bool destroy = false;
    // This handler only sets destroy. The loop below resets the client outside the handler.
    log.inside = [&](const QString &event) {
        if (event == QLatin1String("mailsent")) {
            client->Disconnect();
            return;
        }
        if (event != QLatin1String("sent") || ++sent % 3 != 0)
            return;
        if (action == QLatin1String("disconnect")) {
            client->Disconnect();
        } else if (action == QLatin1String("graceful")) {
            client->DisconnectGracefully();
        } else if (action == QLatin1String("replace") && sent == 3) {
            client->DeleteAllMessages();
            expected = expected.mid(0, 3) + QStringList{QStringLiteral("x1@example.com"), QStringLiteral("x2@example.com")};
            queue(expected.at(3));
            queue(expected.at(4));
            client->SendMail();
        } else if (action == QLatin1String("destroy") && sent == 3) {
            destroy = true;
        }
    };
    // Worked case for "disconnect": the sessions send r1 to r3, r4 to r6, r7 to r9, r10 to r12,
    // and finally r13 and r14, which ends with "mailsent". The loop restarts the client after each
    // of the first four sessions and stops once the queue is empty. Capping it at expected.size()
    // sessions bounds a client that never empties its queue.
    client->SendMail();
    for (int session = 0; session < expected.size(); ++session) {
        QTRY_VERIFY_WITH_TIMEOUT(log.sessionEnded() || destroy, 20'000);
        if (destroy) {
            client.reset();
            break;
        }
        if (client->Messages().isEmpty())
            break;
        log.events.clear();
        client->SendMail();
    }
    // After a destroy there is no client to ask, so only the other actions check that the queue
    // ended empty.
    if (client) {
        QTRY_VERIFY_WITH_TIMEOUT(log.sessionEnded(), 20'000);
        QVERIFY(client->Messages().isEmpty());
    }

    // Each stored message is the one its envelope names, and each went once.
    QStringList stored;
    // Files are read from 1 upward until the first missing number, which gives them in the order
    // the peer numbered them.
    for (int n = 1; QFile::exists(folder + QStringLiteral("/%1.json").arg(n)); ++n) {
        QFile json(folder + QStringLiteral("/%1.json").arg(n));
        QFile eml(folder + QStringLiteral("/%1.eml").arg(n));
        QVERIFY(json.open(QIODevice::ReadOnly) && eml.open(QIODevice::ReadOnly));
        const QString to = readJson(json.readAll()).value(QStringLiteral("to")).toArray().at(0).toString();
        const QByteArray content = eml.readAll();
        // The leading CR LF makes this match a whole header line, not the tail of another header
        // that ends in "To:".
        const QByteArray header = "\r\nTo: " + to.toUtf8() + "\r\n";
        const QByteArray body = "For " + to.toUtf8() + "\r\n";
        QVERIFY2(content.contains(header) && content.contains(body), qPrintable(to));
        stored << to;
    }
    // A destroyed client may have sent a message or two more before it went.
    if (destroy)
        QVERIFY(stored.size() >= 3);
    // For the other actions mid(0, -1) is the whole list, so stored must equal expected in order,
    // and a skipped, repeated or mismatched message fails. After a destroy, stored need only match
    // as many leading entries as were stored.
    QCOMPARE(stored, expected.mid(0, destroy ? stored.size() : -1));
}

QTEST_GUILESS_MAIN(TestSmtpPeer)
#include "tst_smtppeer.moc"

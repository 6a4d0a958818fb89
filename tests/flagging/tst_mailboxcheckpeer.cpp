// SPDX-License-Identifier: GPL-3.0-or-later
// The mailbox check end to end against Dovecot, started here unprivileged on
// loopback ports and seeded with returned mail of the common kinds: over TLS,
// upgraded with STLS, and in plain text through a relay that hides the STLS
// offer, shows the commands in order with what the check shows and can break
// the connection at a chosen command.
#include "flagging/MailboxCheck.h"

#include "flagging/RecordFlagging.h"
#include "mailbox_helper.h"
#include "model/LocalPreferences.h"
#include "support/ForwardingProxy.h"
#include "support/PythonPeer.h"
#include "support/TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Credentials handed both to startMailboxPeer and to every check. The blank in the password has to
// reach the server unchanged inside the PASS command that completeCheck expects.
const QString kUser = QStringLiteral("jane");
const QString kPassword = QStringLiteral("s3cr3t pass");
// Upper bound for every QTRY wait in this file. It only delays a failure and never slows a passing
// run.
constexpr int kWaitMs = 30'000;

// One seeded message as the check should show it. Type 1 yields a "bounce:" event, 2 an
// "unsubscribe:" event and 0 neither. listed tells whether its address occurs in currentList().
struct Seeded
{
    const char *subject;
    const char *address;
    int type;
    bool listed;
};

// The seed files in name order: message n is entry n - 1.
const Seeded kSeeded[] = {
    {"Undelivered Mail Returned to Sender", "gone@example.net", 1, true},
    {"failure notice", "nobody@example.org", 1, true},
    {"Mail delivery failed: returning message to sender", "old.user@example.com", 1, false},
    {"failure notice", "full.box@example.biz", 1, true},
    {"Returned mail: see transcript for details", "", 1, false},
    {"Re: The March newsletter", "sam.reader@example.com", 2, true},
    {"unsubscribe", "lee@example.org", 2, false},
    {"Please remove me", "kim.old@example.com", 2, true},
    {"Lunch on Friday?", "friend@example.com", 0, false},
};
// Nine messages, numbered 1 to 9 on the server.
constexpr int kMessages = int(std::size(kSeeded));

// The current list: blanks and empty parts as users type them.
QMAddressList currentList()
{
    QMAddressList list;
    for (const char *address : {"gone@example.net", "pat@x.example;Nobody@Example.org", "full.box@example.biz",
                                "sam.reader@example.com", " lee@example.org", "kim.old@example.com;", ""}) {
        auto record = std::make_shared<QMContactEntry>(list);
        record->EMailAddress = QString::fromLatin1(address);
        list.Records.append(record);
    }
    return list;
}

using Options = MailboxCheckView::RemovalOptions;

// Expected DELE targets in ascending order. Message 5 has no address and is never deleted.
// Example: bounces removed unconditionally and unsubscribes only if listed gives 1, 2, 3 and 4
// plus 6 and 8 (7 is unlisted), so the result is [1,2,3,4,6,8].
QList<int> deletable(const Options &options)
{
    QList<int> numbers;
    for (int n = 1; n <= kMessages; ++n) {
        const Seeded &seeded = kSeeded[n - 1];
        if (*seeded.address == '\0')
            continue;
        if (seeded.type == 1 && options.removeBounces && (!options.removeBouncesRequireExisting || seeded.listed))
            numbers.append(n);
        if (seeded.type == 2 && options.removeUnsubscribe
            && (!options.removeUnsubscribeRequireExisting || seeded.listed))
            numbers.append(n);
    }
    return numbers;
}

// Everything a complete check shows, with the commands as the relay passes
// them on ("cmd:" lines) when withCommands is set.
QStringList completeCheck(const QList<int> &deleted, bool withCommands)
{
    // Builds the exact event sequence of an undisturbed check. The command lambda adds "cmd:"
    // lines only when a relay records them, so the same list serves checks with and without a
    // relay.
    QStringList events;
    const auto command = [&](const QString &line) {
        if (withCommands)
            events.append(QStringLiteral("cmd:") + line);
    };
    events << QStringLiteral("clear-results") << QStringLiteral("start") << QStringLiteral("status:Connecting...")
           << QStringLiteral("status:Connection Established");
    command(QStringLiteral("CAPA"));
    command(QStringLiteral("USER ") + kUser);
    command(QStringLiteral("PASS ") + kPassword);
    events << QStringLiteral("status:Login Successful") << QStringLiteral("clear-messages")
           << QStringLiteral("status:Listing Messages...");
    command(QStringLiteral("STAT"));
    command(QStringLiteral("LIST"));
    events << QStringLiteral("status:List Received");
    // Each message yields a status pair, its row and, for types 1 and 2, a result event. Message 5
    // therefore still yields "bounce:" with an empty address.
    for (int n = 1; n <= kMessages; ++n) {
        const Seeded &seeded = kSeeded[n - 1];
        events << QStringLiteral("status:Retrieving Messages...");
        command(QStringLiteral("RETR %1").arg(n));
        events << QStringLiteral("status:Message Received")
               << QStringLiteral("row:%1:%2:%3:%4")
                      .arg(n)
                      .arg(QString::fromLatin1(seeded.subject), QString::fromLatin1(seeded.address),
                           MailboxMessage::typeWord(seeded.type));
        if (seeded.type == 1)
            events << QStringLiteral("bounce:") + QString::fromLatin1(seeded.address);
        else if (seeded.type == 2)
            events << QStringLiteral("unsubscribe:") + QString::fromLatin1(seeded.address);
    }
    events << QStringLiteral("status:All Messages Received");
    // Deletions run from the highest number down. Only the first uses "Deleting Message...". For
    // [1,2,3,4,6,8] the DELEs go 8, 6, 4, 3, 2, 1. With nothing to delete, "All Messages Received"
    // is followed directly by "Disconnecting...".
    for (qsizetype i = deleted.size() - 1; i >= 0; --i) {
        events << (i == deleted.size() - 1 ? QStringLiteral("status:Deleting Message...")
                                           : QStringLiteral("status:Delete Message..."));
        command(QStringLiteral("DELE %1").arg(deleted.at(i)));
        events << QStringLiteral("status:Message Deleted") << QStringLiteral("remove:%1").arg(deleted.at(i));
    }
    events << QStringLiteral("status:Disconnecting...");
    command(QStringLiteral("QUIT"));
    events << QStringLiteral("status:Disconnected") << QStringLiteral("end");
    return events;
}

// Addresses of the given type among messages 1 to upTo, in message order, empty ones included.
// Example: upTo 2 gives gone and nobody for type 1 and nothing for type 2.
QStringList addressesOfType(int type, int upTo = kMessages)
{
    QStringList found;
    for (int n = 1; n <= upTo; ++n) {
        if (kSeeded[n - 1].type == type)
            found.append(QString::fromLatin1(kSeeded[n - 1].address));
    }
    return found;
}

// Message numbers of the rows the view still holds, in row order.
QList<int> numbersOf(const QList<MailboxMessageRef> &rows)
{
    QList<int> numbers;
    for (const MailboxMessageRef &row : rows)
        numbers.append(row->MessageNumber);
    return numbers;
}

} // namespace

class TestMailboxCheckPeer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void removalOptions_data();
    void removalOptions();
    void overTls_data();
    void overTls();
    void wrongPassword();
    void strippedStlsEndsTheCheck();
    void connectionCut_data();
    void connectionCut();
    void closingMidCheck();
    void serverAvailable_data();
    void serverAvailable();

private:
    // The seeded messages (1 to 9) still on the server.
    QList<int> messagesOnServer() const;
    MailboxCheckSettings plainSettings(quint16 port) const;
    // A relay to Dovecot's plain port that hides its STLS offer.
    std::unique_ptr<ForwardingProxy> plainRelay() const;

    // m_dir keeps the TLS files, and m_work is the peer's working directory that messagesOnServer
    // reads. Both must outlive m_peer's use of them.
    QTemporaryDir m_dir;
    std::unique_ptr<QTemporaryDir> m_work;
    TestCertificates m_certificates;
    PythonPeer m_peer;
};

// Starts Dovecot once for all tests. An empty failure text means it is up.
void TestMailboxCheckPeer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString failure = startMailboxPeer(m_peer, m_certificates, m_dir.filePath(QStringLiteral("tls")), m_work,
                                             kUser, kPassword);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// Before each test, resets both rule sets to their first-run state and reseeds the mailbox. The
// count check ensures deletions from an earlier test cannot leak into this one.
void TestMailboxCheckPeer::init()
{
    LocalPreferences::xBounceRules = firstRunBounceRules();
    LocalPreferences::xUnsubscribeRules = firstRunUnsubscribeRules();
    QVERIFY2(m_peer.request("SEED", "SEEDED"), qPrintable(m_peer.error()));
    QCOMPARE(messagesOnServer().size(), kMessages);
}

QList<int> TestMailboxCheckPeer::messagesOnServer() const
{
    return seededMessagesOnServer(m_work->path(), kUser);
}

MailboxCheckSettings TestMailboxCheckPeer::plainSettings(quint16 port) const
{
    MailboxCheckSettings settings;
    settings.server = QStringLiteral("127.0.0.1");
    settings.portText = QString::number(port);
    settings.username = kUser;
    settings.password = kPassword;
    settings.encryption = -1;
    return settings;
}

// The relay connects to the plain port. With STLS hidden, the session stays in plain text, so the
// relay can read and cut commands.
std::unique_ptr<ForwardingProxy> TestMailboxCheckPeer::plainRelay() const
{
    auto proxy = std::make_unique<ForwardingProxy>(QHostAddress::LocalHost, m_peer.port());
    proxy->hideServerLine("STLS");
    return proxy;
}

void TestMailboxCheckPeer::removalOptions_data()
{
    QTest::addColumn<Options>("options");
    // Sixteen rows, one per combination of the four removal flags.
    for (int bits = 0; bits < 16; ++bits) {
        const Options options{bool(bits & 1), bool(bits & 2), bool(bits & 4), bool(bits & 8)};
        QTest::addRow("bounces %s%s, unsubscribes %s%s", options.removeBounces ? "removed" : "kept",
                      options.removeBouncesRequireExisting ? " if listed" : "",
                      options.removeUnsubscribe ? "removed" : "kept",
                      options.removeUnsubscribeRequireExisting ? " if listed" : "")
            << options;
    }
}

void TestMailboxCheckPeer::removalOptions()
{
    // The statuses, rows, result lists and commands in their one order: each
    // DELE after its address was listed, from the last marked message to the
    // first, then QUIT; the server keeps exactly the others.
    QFETCH(Options, options);
    const std::unique_ptr<ForwardingProxy> relay = plainRelay();
    ForwardingProxy &proxy = *relay;
    RecordingView view;
    view.options = options;
    // Commands go into the same event list as the view's own events, so the comparison also checks
    // how commands interleave with statuses.
    proxy.onClientLine = [&view](const QByteArray &line) { view.events.append(QStringLiteral("cmd:") + QString::fromUtf8(line)); };
    MailboxCheck check(view);
    QVERIFY(check.start(plainSettings(proxy.port()), currentList()));
    QTRY_VERIFY_WITH_TIMEOUT(view.ended(), kWaitMs);

    // The result lists hold every address found, whether or not its message was deleted. The rows
    // keep only the undeleted messages.
    const QList<int> deleted = deletable(options);
    QCOMPARE(view.events, completeCheck(deleted, true));
    QList<int> kept;
    for (int n = 1; n <= kMessages; ++n) {
        if (!deleted.contains(n))
            kept.append(n);
    }
    QCOMPARE(numbersOf(view.rows), kept);
    QCOMPARE(check.bounceAddresses(), addressesOfType(1));
    QCOMPARE(check.unsubscribeAddresses(), addressesOfType(2));
    // Polled, because the server applies the deletions only once it handles QUIT.
    QTRY_COMPARE_WITH_TIMEOUT(messagesOnServer(), kept, kWaitMs);
}

void TestMailboxCheckPeer::overTls_data()
{
    QTest::addColumn<bool>("fromFirstByte");
    QTest::addColumn<qint32>("encryption");
    // The first ready word from the peer is the port that speaks TLS from the first byte.
    QTest::newRow("TLS from the first byte") << true << 3;
    // The plain port offers STLS: the session is upgraded, whether TLS is
    // chosen or "None".
    QTest::newRow("None chosen, plain port, STLS offered") << false << -1;
    QTest::newRow("TLS chosen, plain port, STLS offered") << false << 1;
}

void TestMailboxCheckPeer::overTls()
{
    QFETCH(bool, fromFirstByte);
    QFETCH(qint32, encryption);
    // Without a relay there are no "cmd:" lines, so completeCheck is called with withCommands
    // false.
    MailboxCheckSettings settings =
        plainSettings(fromFirstByte ? quint16(m_peer.readyWords().value(0).toUInt()) : m_peer.port());
    settings.server = QStringLiteral("localhost");
    settings.encryption = encryption;
    RecordingView view;
    view.options = {true, false, true, true};
    MailboxCheck check(view);
    // The socket factory trusts the test CA, which the TLS handshake needs both on the TLS port
    // and after an STLS upgrade.
    check.client().setSocketFactory(MailClientBase::factoryTrusting(m_certificates.caFile()));
    check.client().timeLimits.greetingWaitMs = 1'000;
    QVERIFY(check.start(settings, currentList()));
    QTRY_VERIFY_WITH_TIMEOUT(view.ended(), kWaitMs);
    const QList<int> deleted = deletable(view.options);
    QCOMPARE(view.events, completeCheck(deleted, false));
    // Only the count is compared, and it is polled until the server has processed QUIT.
    QTRY_COMPARE_WITH_TIMEOUT(messagesOnServer().size(), kMessages - deleted.size(), kWaitMs);
}

void TestMailboxCheckPeer::wrongPassword()
{
    // The plain port still offers STLS, so the session may upgrade before login and the trusting
    // factory is needed.
    MailboxCheckSettings settings = plainSettings(m_peer.port());
    settings.password = QStringLiteral("wrong");
    RecordingView view;
    MailboxCheck check(view);
    check.client().setSocketFactory(MailClientBase::factoryTrusting(m_certificates.caFile()));
    QVERIFY(check.start(settings, currentList()));
    QTRY_VERIFY_WITH_TIMEOUT(view.ended(), kWaitMs);
    const QString text = QStringLiteral("Invalid POP3 password entered.");
    // The failure must be both the last status and the final error event. No rows may appear,
    // because listing never starts.
    QCOMPARE(view.statuses().last(), text);
    QCOMPARE(view.events.last(), QStringLiteral("error:") + text);
    QVERIFY(view.rows.isEmpty());
}

void TestMailboxCheckPeer::strippedStlsEndsTheCheck()
{
    // A relay hides Dovecot's STLS offer. With TLS chosen the check sends
    // nothing after CAPA but QUIT, and its status and message box say why.
    const std::unique_ptr<ForwardingProxy> relay = plainRelay();
    ForwardingProxy &proxy = *relay;
    MailboxCheckSettings settings = plainSettings(proxy.port());
    settings.server = QStringLiteral("localhost");
    // Encryption 3 is the TLS value used on the TLS port in overTls. Here the hidden STLS offer
    // must stop the check before USER, leaving only CAPA and QUIT at the relay.
    settings.encryption = 3;
    RecordingView view;
    MailboxCheck check(view);
    check.client().setSocketFactory(MailClientBase::factoryTrusting(m_certificates.caFile()));
    QVERIFY(check.start(settings, currentList()));
    QTRY_VERIFY_WITH_TIMEOUT(view.ended(), kWaitMs);
    // Waits for the client side to close, so that clientLines() is complete before it is compared.
    QTRY_VERIFY_WITH_TIMEOUT(proxy.clientClosed(), kWaitMs);

    const QString text = QStringLiteral("A secure connection to the POP3 server could not be made.\n\nCode: 111\n\n"
                                        "localhost does not offer STLS, and this account requires TLS: the user name "
                                        "and password were not sent.");
    QCOMPARE(view.statuses().last(), text);
    QCOMPARE(view.events.last(), QStringLiteral("error:") + text);
    QCOMPARE(proxy.clientLines(), (QList<QByteArray>{"CAPA", "QUIT"}));
    // Nothing was deleted because no login took place.
    QCOMPARE(messagesOnServer().size(), kMessages);
}

void TestMailboxCheckPeer::connectionCut_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("listedMessages");
    // Cut at the third RETR, only messages 1 and 2 count as listed. Cut at the first DELE, all
    // nine were listed before deletion began.
    QTest::newRow("after the third RETR") << QByteArray("RETR") << 3 << 2;
    QTest::newRow("after the first DELE") << QByteArray("DELE") << 1 << kMessages;
}

void TestMailboxCheckPeer::connectionCut()
{
    // The lists keep what was found, Flag applies it, and with no QUIT every
    // message stays on the server.
    QFETCH(QByteArray, command);
    QFETCH(int, count);
    QFETCH(int, listedMessages);
    const std::unique_ptr<ForwardingProxy> relay = plainRelay();
    ForwardingProxy &proxy = *relay;
    proxy.cutAfter(command, count);
    RecordingView view;
    view.options = {true, false, true, false};
    MailboxCheck check(view);
    QVERIFY(check.start(plainSettings(proxy.port()), currentList()));
    QTRY_VERIFY_WITH_TIMEOUT(view.ended(), kWaitMs);
    // Waits until the relay has dropped its server side as well. This ensures Dovecot saw no QUIT
    // before the mailbox is counted.
    QTRY_VERIFY_WITH_TIMEOUT(proxy.serverClosed(), kWaitMs);

    const QString lost = QStringLiteral("The connection to the POP3 server was lost.\n\nCode: 102");
    QCOMPARE(view.statuses().last(), lost);
    QCOMPARE(view.events.last(), QStringLiteral("error:") + lost);
    // Results found before the cut are kept and match what the view was told.
    QCOMPARE(check.bounceAddresses(), addressesOfType(1, listedMessages));
    QCOMPARE(check.unsubscribeAddresses(), addressesOfType(2, listedMessages));
    QCOMPARE(view.bounces, check.bounceAddresses());

    QMAddressList list = currentList();
    // Record 0 matches message 1 and record 1 matches message 2 through its second part, so both
    // are bounced in every row. Record 3 becomes Unsubscribe only once message 6 has been listed,
    // which requires listedMessages above 5.
    QVERIFY(RecordFlagging::flagMailboxResults(list, view.bounces, view.unsubscribes));
    QCOMPARE(list.Records.at(0)->Status, QStringLiteral("Bounced"));
    QCOMPARE(list.Records.at(1)->Status, QStringLiteral("Bounced"));
    QCOMPARE(list.Records.at(3)->Status, listedMessages > 5 ? QStringLiteral("Unsubscribe") : QStringLiteral("Ready"));

    // Without QUIT, Dovecot commits no DELE, so all nine messages remain.
    QCOMPARE(messagesOnServer().size(), kMessages);
}

void TestMailboxCheckPeer::closingMidCheck()
{
    // The window closes while the second message is listed: nothing of the
    // check runs any more, and without QUIT nothing is deleted.
    const std::unique_ptr<ForwardingProxy> relay = plainRelay();
    ForwardingProxy &proxy = *relay;
    RecordingView view;
    view.options = {true, false, true, false};
    MailboxCheck check(view);
    // The hook runs while the view handles an event. Closing the window during row 2 must stop
    // every later step of the check.
    view.inside = [&check](const QString &event) {
        if (event.startsWith(QLatin1String("row:2:")))
            check.windowClosed();
    };
    QVERIFY(check.start(plainSettings(proxy.port()), currentList()));
    // Waits until both relay sides are closed, so no traffic is still in flight.
    QTRY_VERIFY_WITH_TIMEOUT(proxy.clientClosed() && proxy.serverClosed(), kWaitMs);
    // Delivers any queued events, so that a late event would show up in the assertion below.
    QCoreApplication::processEvents();
    QVERIFY(view.events.last().startsWith(QLatin1String("row:2:")));
    QVERIFY(!proxy.clientLines().contains("QUIT"));
    QCOMPARE(messagesOnServer().size(), kMessages);
}

void TestMailboxCheckPeer::serverAvailable_data()
{
    QTest::addColumn<bool>("fromFirstByte");
    QTest::newRow("plain port") << false;
    QTest::newRow("TLS from the first byte") << true;
}

void TestMailboxCheckPeer::serverAvailable()
{
    // Dovecot greets, hears QUIT and logs nobody in; the status shows the
    // answer and the mailbox is untouched.
    QFETCH(bool, fromFirstByte);
    RecordingView view;
    MailboxCheck check(view);
    POP3SecureSocket &client = check.client();
    client.setSocketFactory(MailClientBase::factoryTrusting(m_certificates.caFile()));
    client.Address = QStringLiteral("localhost");
    // Uses the TLS port when fromFirstByte is set, and Secure then asks for TLS from the first
    // byte. Otherwise it uses the plain port.
    client.Port = fromFirstByte ? quint16(m_peer.readyWords().value(0).toUInt()) : m_peer.port();
    client.Secure = fromFirstByte;
    client.checkServerAvailable();
    // The availability probe must produce exactly one status and no other event.
    QTRY_COMPARE_WITH_TIMEOUT(view.events, QStringList{QStringLiteral("status:Server Available")}, kWaitMs);
    // The probe must leave the client disconnected and the mailbox untouched.
    QVERIFY(!client.IsConnected());
    QCOMPARE(messagesOnServer().size(), kMessages);
}

QTEST_GUILESS_MAIN(TestMailboxCheckPeer)
#include "tst_mailboxcheckpeer.moc"

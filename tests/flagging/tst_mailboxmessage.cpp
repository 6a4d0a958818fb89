// SPDX-License-Identifier: GPL-3.0-or-later
// Classification of a downloaded message by the bounce and unsubscribe rules,
// and which address is taken from it.
#include "flagging/MailboxMessage.h"

#include "flagging/DeliveryReport.h"
#include "mailbox_helper.h"

#include "model/LocalPreferences.h"
#include "platform/mail/MimeReader.h"

#include <QFile>
#include <QtTest>

namespace {

using Rules = QList<MailboxRule>;

// Builds a MailboxRule from the text to find and the part of the message to search, in that order,
// both decoded from UTF-8; the rows below use "Sender", "Subject", "Body", an empty string and
// other words as the second value.
MailboxRule rule(const char *find, const char *where)
{
    return {QString::fromUtf8(find), QString::fromUtf8(where)};
}

// Builds a message that has only a sender, a subject and the three bodies; html and enriched
// default to null strings, so a row that passes only plain text leaves the other two bodies empty.
std::shared_ptr<EmailMessage> message(const QString &from, const QString &subject, const QString &plain,
                                      const QString &html = QString(), const QString &enriched = QString())
{
    auto built = std::make_shared<EmailMessage>();
    built->setFromAddress(from);
    built->setSubject(subject);
    built->setBodyPlainText(plain);
    built->setBodyHTML(html);
    built->setBodyEnriched(enriched);
    return built;
}

// A message file under the test data's flagging folder.
std::shared_ptr<EmailMessage> fixture(const QString &name)
{
    // The path is QM_TEST_DATA_DIR followed by "/flagging/" and the row's name;
    // "mailbox/01-dsn-sender-first.eml", for example, is read from the flagging/mailbox folder.
    QFile file(QStringLiteral(QM_TEST_DATA_DIR "/flagging/") + name);
    // A file that cannot be opened gives a null pointer, which addressTaken's QVERIFY turns into a
    // test failure rather than a crash further on.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // MimeReader::read parses all of the file's bytes at once, so the message, its attachments and
    // its raw source all come from a single read.
    return std::make_shared<EmailMessage>(MimeReader::read(file.readAll()));
}

// Both default rule lists are built once at start-up and shared by every row that uses them and by
// addressTaken.
const Rules kBounceRules = firstRunBounceRules();
const Rules kUnsubscribeRules = firstRunUnsubscribeRules();

} // namespace

// QtTest runs these slots in declaration order, calls each _data slot before the slot of the same
// name, and calls cleanup after each test function.
class TestMailboxMessage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void classification_data();
    void classification();
    void classifiedAfresh();
    void addressTaken_data();
    void addressTaken();
    void partsAreReleased();
    void viewerText();
    void reportRecipient_data();
    void reportRecipient();
};

void TestMailboxMessage::cleanup()
{
    // The rule lists are static state that AssignType reads, so clearing them here keeps one
    // test's rules out of the next test; partsAreReleased depends on this, because it sets only
    // the bounce rules.
    LocalPreferences::xBounceRules.clear();
    LocalPreferences::xUnsubscribeRules.clear();
}

// The expected column is the type AssignType sets: 0 Unknown, 1 Bounce, 2 Unsubscribe, the order
// that classification checks against typeWord.
void TestMailboxMessage::classification_data()
{
    QTest::addColumn<Rules>("bounceRules");
    QTest::addColumn<Rules>("unsubscribeRules");
    QTest::addColumn<std::shared_ptr<EmailMessage>>("mail");
    QTest::addColumn<int>("expected");

    // This message can match both kinds of rule, bounce rules through its sender or subject and
    // unsubscribe rules through its body, so the rows below can show which list wins.
    const auto bounce = message(QStringLiteral("MAILER-DAEMON@mx.example.org"), QStringLiteral("failure notice"),
                                QStringLiteral("Please unsubscribe me"));
    // With both lists empty, nothing matches and the type stays 0.
    QTest::newRow("no rules") << Rules() << Rules() << bounce << 0;
    // With the default lists the message comes out as 1, so the bounce rules decide before the
    // unsubscribe rules are consulted.
    QTest::newRow("bounce rules come first") << kBounceRules << kUnsubscribeRules << bounce << 1;
    // A find text in small letters still matches the capitalised sender, so the search ignores
    // letter case.
    QTest::newRow("sender, find in small letters")
        << Rules{rule("mailer-daemon", "Sender")} << Rules() << bounce << 1;
    // Both the name of the part ("subject") and the find text ("FAILURE") are compared without
    // regard to letter case.
    QTest::newRow("subject in small letters") << Rules{rule("FAILURE", "subject")} << Rules() << bounce << 1;
    // The body holds "unsubscribe", but a rule limited to the subject does not look there, so the
    // result is 0.
    QTest::newRow("subject rule does not read the body")
        << Rules() << Rules{rule("unsubscribe", "Subject")} << bounce << 0;
    // An empty part name and an unknown one ("Header") both fall back to searching the bodies,
    // where "unsubscribe" is found and gives 2.
    QTest::newRow("empty where searches the bodies") << Rules() << Rules{rule("unsubscribe", "")} << bounce << 2;
    QTest::newRow("other where searches the bodies")
        << Rules() << Rules{rule("unsubscribe", "Header")} << bounce << 2;
    // The plain body is empty and the HTML body holds "Remove me" inside tags; the rule still
    // matches, so the HTML body is searched as well.
    QTest::newRow("body rule finds the HTML body")
        << Rules() << Rules{rule("remove me", "Body")}
        << message(QStringLiteral("a@b.cd"), QStringLiteral("Hi"), QString(), QStringLiteral("<p>Remove me</p>")) << 2;
    // The plain and HTML bodies are empty, so the bounce can only come from the enriched body.
    QTest::newRow("body rule finds the enriched body")
        << Rules{rule("undeliverable", "Body")} << Rules()
        << message(QStringLiteral("a@b.cd"), QStringLiteral("Hi"), QString(), QString(),
                   QStringLiteral("<bold>Undeliverable</bold>"))
        << 1;
    // An empty find text matches nothing in any part; otherwise every message would be classified.
    QTest::newRow("empty find matches nothing")
        << Rules{rule("", "Body"), rule("", "Sender"), rule("", "Subject")} << Rules{rule("", "Body")} << bounce << 0;
    // An empty-find bounce rule neither matches nor stops the search, so the unsubscribe rule
    // after it still gives 2.
    QTest::newRow("empty find before a real rule")
        << Rules{rule("", "Body")} << Rules{rule("unsubscribe", "Body")} << bounce << 2;
}

// Each row installs its two rule lists, classifies a fresh record and also checks the word
// typeWord gives for the resulting type.
void TestMailboxMessage::classification()
{
    QFETCH(Rules, bounceRules);
    QFETCH(Rules, unsubscribeRules);
    QFETCH(std::shared_ptr<EmailMessage>, mail);
    QFETCH(int, expected);
    LocalPreferences::xBounceRules = bounceRules;
    LocalPreferences::xUnsubscribeRules = unsubscribeRules;
    MailboxMessage record;
    // AssignType reads the message through OriginalMessage, so the pointer has to be set before
    // the call.
    record.OriginalMessage = mail;
    record.AssignType();
    QCOMPARE(record.MessageType, expected);
    // at(expected) indexes the list of three words, so every row's expected value has to lie
    // between 0 and 2.
    QCOMPARE(MailboxMessage::typeWord(record.MessageType),
             QStringList({QStringLiteral("Unknown"), QStringLiteral("Bounce"), QStringLiteral("Unsubscribe")})
                 .at(expected));
}

void TestMailboxMessage::classifiedAfresh()
{
    // The rules are read on every call, and a second call starts from 0.
    MailboxMessage record;
    // The subject is "remove" and the body is a null string, so only a subject rule can match.
    record.OriginalMessage = message(QStringLiteral("x@y.zz"), QStringLiteral("remove"), QString());
    LocalPreferences::xUnsubscribeRules = {rule("remove", "Subject")};
    record.AssignType();
    QCOMPARE(record.MessageType, 2);
    // With the rules cleared, the second call gives 0 instead of keeping the earlier 2, so
    // AssignType does not carry over the previous type.
    LocalPreferences::xUnsubscribeRules.clear();
    record.AssignType();
    QCOMPARE(record.MessageType, 0);
}

// Each row names a message file, the addresses the list already holds, the type AssignType must
// set and the address FindAddress must leave in FoundEMail (an empty string when none is found).
void TestMailboxMessage::addressTaken_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("listAddresses");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("expected");
    // Two listed addresses; the reply and other-account rows expect one of them over the other
    // addresses in the text.
    const QStringList list{QStringLiteral("sam.reader@example.com"), QStringLiteral("kim.old@example.com")};
    // The human part names the mailing's sender first; the report names the
    // recipient.
    QTest::newRow("delivery report") << QStringLiteral("mailbox/01-dsn-sender-first.eml") << list << 1
                                     << QStringLiteral("gone@example.net");
    QTest::newRow("text bounce, qmail") << QStringLiteral("mailbox/02-qmail-send.eml") << list << 1
                                        << QStringLiteral("nobody@example.org");
    QTest::newRow("text bounce, Exim") << QStringLiteral("mailbox/03-exim.eml") << list << 1
                                       << QStringLiteral("old.user@example.com");
    QTest::newRow("remote host said") << QStringLiteral("mailbox/04-remote-host-said.eml") << list << 1
                                      << QStringLiteral("full.box@example.biz");
    // When a bounce names no address anywhere, FoundEMail is an empty string.
    QTest::newRow("bounce without an address")
        << QStringLiteral("mailbox/05-bounce-without-address.eml") << list << 1 << QString();
    // A reply quoting the mailing holds its sender first; the subscriber
    // wrote it from a listed address.
    QTest::newRow("reply from a listed sender")
        << QStringLiteral("mailbox/06-unsubscribe-reply.eml") << list << 2 << QStringLiteral("sam.reader@example.com");
    // The same reply with an empty list gives the first address in the text instead, the mailing's
    // sender, so the listed sender is preferred only when it is on the list.
    QTest::newRow("reply from an unlisted sender") << QStringLiteral("mailbox/06-unsubscribe-reply.eml")
                                                   << QStringList() << 2 << QStringLiteral("news@ourlist.example");
    // A request with nothing of its own to go on gives the message's sender.
    QTest::newRow("empty request: the sender")
        << QStringLiteral("mailbox/07-unsubscribe-mailto.eml") << list << 2 << QStringLiteral("lee@example.org");
    // The request comes from another account, and the listed address named in it is taken.
    QTest::newRow("request from another account") << QStringLiteral("mailbox/08-unsubscribe-other-account.eml") << list
                                                  << 2 << QStringLiteral("kim.old@example.com");
    // An ordinary message (type 0) still yields an address: its sender.
    QTest::newRow("ordinary message") << QStringLiteral("mailbox/09-ordinary.eml") << list << 0
                                      << QStringLiteral("friend@example.com");
    // Forwarded on the way: the report's final address is one the list
    // never held.
    QTest::newRow("forwarded: the original recipient")
        << QStringLiteral("bounces/b01-forwarded-dsn.eml") << list << 1 << QStringLiteral("john@old.example");
    // From the mailer daemon, so a bounce rule matches; but the mail is still
    // on its way.
    QTest::newRow("delay notice is no bounce")
        << QStringLiteral("bounces/b02-delay-dsn.eml") << list << 0 << QStringLiteral("paul@slow.example");
    // Even without a recipient field the delay notice stays type 0 and yields the same address as
    // the notice that has one.
    QTest::newRow("delay notice naming no recipient is no bounce")
        << QStringLiteral("bounces/b03-delay-dsn-no-recipient-field.eml") << list << 0
        << QStringLiteral("paul@slow.example");
    // The report says a recipient failed but not whom: the human part is
    // searched as in a bounce without a report.
    QTest::newRow("failure naming no recipient: the text's address")
        << QStringLiteral("bounces/b04-failed-dsn-no-recipient-field.eml") << list << 1
        << QStringLiteral("greta@harbour.example");
    // The search takes the first address, here the mailing's own sender.
    QTest::newRow("failure naming no recipient: the text's first address")
        << QStringLiteral("bounces/failed-dsn-no-recipient-field.eml") << list << 1
        << QStringLiteral("news@ourlist.example");
}

// Both default rule lists are installed before classification; the order is AssignType, then
// FindAddress, the same order partsAreReleased uses.
void TestMailboxMessage::addressTaken()
{
    QFETCH(QString, file);
    QFETCH(QStringList, listAddresses);
    QFETCH(int, type);
    QFETCH(QString, expected);
    LocalPreferences::xBounceRules = kBounceRules;
    LocalPreferences::xUnsubscribeRules = kUnsubscribeRules;
    MailboxMessage record;
    record.OriginalMessage = fixture(file);
    // Stops the row here if the fixture file could not be read.
    QVERIFY(record.OriginalMessage);
    record.AssignType();
    QCOMPARE(record.MessageType, type);
    // The list addresses go in as a set built from the row's QStringList, so any duplicates
    // collapse.
    record.FindAddress(QSet<QString>(listAddresses.cbegin(), listAddresses.cend()));
    QCOMPARE(record.FoundEMail, expected);
}

void TestMailboxMessage::partsAreReleased()
{
    // After classification only the raw source is kept for the viewer; the
    // report and the returned mailing go.
    LocalPreferences::xBounceRules = kBounceRules;
    MailboxMessage record;
    record.OriginalMessage = fixture(QStringLiteral("mailbox/01-dsn-sender-first.eml"));
    // Without attachments before the release, the isEmpty check after it would prove nothing.
    QVERIFY(!record.OriginalMessage->Attachments().isEmpty());
    // A copy of the raw source taken before the release, to compare against afterwards.
    const QByteArray raw = record.OriginalMessage->RawSource();
    record.AssignType();
    record.FindAddress({});
    // ReleaseParts comes after FindAddress, and the address found stays in FoundEMail afterwards.
    record.ReleaseParts();
    QVERIFY(record.OriginalMessage->Attachments().isEmpty());
    QCOMPARE(record.OriginalMessage->RawSource(), raw);
    QCOMPARE(record.FoundEMail, QStringLiteral("gone@example.net"));
    // The viewer text begins with the file's own first header lines, with LF line ends kept as
    // they are.
    QVERIFY(record.RawSourceText().startsWith(QLatin1String("Return-Path: <>\nReceived: by mx.ourlist.example")));
}

void TestMailboxMessage::viewerText()
{
    MailboxMessage record;
    record.OriginalMessage = std::make_shared<EmailMessage>();
    // This raw source is valid UTF-8 and is expected to come back as the same characters.
    record.OriginalMessage->setRawSource("Subject: J\xc3\xb6rg\r\n\r\n\xe2\x82\xac\r\n");
    QCOMPARE(record.RawSourceText(), QStringLiteral(u"Subject: Jörg\r\n\r\n€\r\n"));
    // These bytes are not valid UTF-8; the expected text maps each byte to the code point of the
    // same value, 0xF6 to ö and 0x80 to U+0080.
    record.OriginalMessage->setRawSource("Subject: J\xf6rg\r\n\r\n\x80\r\n");
    QCOMPARE(record.RawSourceText(), QStringLiteral(u"Subject: Jörg\r\n\r\n\u0080\r\n"));
}

// Each row builds one attachment of the given MIME type holding the report; expected is
// failedRecipient's result and noFailure is reportsNoFailure's.
void TestMailboxMessage::reportRecipient_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("noFailure");
    const QString report = QStringLiteral("message/delivery-status");
    // Groups are separated by a blank line; the first group here names no recipient, and the
    // second gives the failed address.
    QTest::newRow("final recipient")
        << report << QStringLiteral("Reporting-MTA: dns; mx\n\nFinal-Recipient: RFC822; a@b.cd\nAction: failed\n")
        << QStringLiteral("a@b.cd") << false;
    // Of two failed groups the first is taken; the angle brackets around the address are dropped
    // and the type "rfc822" matches in any letter case.
    QTest::newRow("the first of two") << report
                                      << QStringLiteral("Final-Recipient: rfc822;<a@b.cd>\nAction: failed\n\n"
                                                        "Final-Recipient: rfc822; e@f.gh\nAction: failed\n")
                                      << QStringLiteral("a@b.cd") << false;
    // When both are present, Original-Recipient is taken before Final-Recipient.
    QTest::newRow("original before final")
        << report
        << QStringLiteral("Original-Recipient: rfc822;old@b.cd\nFinal-Recipient: rfc822; new@f.gh\nAction: failed\n")
        << QStringLiteral("old@b.cd") << false;
    // In a global report a utf-8 original is accepted; a final of type x-local is not; and
    // "Failed" in capitals counts as failed.
    QTest::newRow("final of another type, then original")
        << QStringLiteral("message/global-delivery-status")
        << QStringLiteral("Original-Recipient: utf-8; j\u00F6rg@b.cd\nFinal-Recipient: x-local; jorg\nAction: Failed\n")
        << QStringLiteral(u"j\u00F6rg@b.cd") << false;
    // An original of type x400 is passed over, and the final rfc822 address is used.
    QTest::newRow("original of another type: the final")
        << report
        << QStringLiteral("Original-Recipient: x400; /G=a/\nFinal-Recipient: rfc822; a@b.cd\nAction: failed\n")
        << QStringLiteral("a@b.cd") << false;
    // An original containing "<" is not taken as an address, so the final is used.
    QTest::newRow("original not an address: the final")
        << report
        << QStringLiteral("Original-Recipient: rfc822;Gone<n@b.cd\nFinal-Recipient: rfc822; gone@b.cd\nAction: failed\n")
        << QStringLiteral("gone@b.cd") << false;
    // A final followed by a comment in brackets is not an address, and nothing falls back.
    QTest::newRow("final not an address: none")
        << report << QStringLiteral("Final-Recipient: rfc822; a@b.cd (Al)\nAction: failed\n") << QString() << false;
    // A value folded across a CRLF and leading blanks is joined, and the MIME type matches in any
    // letter case.
    QTest::newRow("folded field") << QStringLiteral("Message/Delivery-Status")
                                  << QStringLiteral("Final-Recipient: rfc822;\r\n  a@b.cd\r\nAction: failed\r\n")
                                  << QStringLiteral("a@b.cd") << false;
    // An empty recipient value names nobody.
    QTest::newRow("nobody named") << report << QStringLiteral("Final-Recipient: rfc822;\nAction: failed\n") << QString()
                                  << false;
    // Only delivery-status parts are read; the same text in a text/plain part gives nothing.
    QTest::newRow("not a report") << QStringLiteral("text/plain")
                                  << QStringLiteral("Final-Recipient: rfc822; a@b.cd\nAction: failed\n") << QString()
                                  << false;
    // A report without any recipient group gives neither a recipient nor a no-failure result.
    QTest::newRow("no recipient groups") << report << QStringLiteral("Reporting-MTA: dns; mx\n") << QString() << false;
    // Each action that is not a failure makes reportsNoFailure true and names no failed recipient.
    for (const char *action : {"delayed", "delivered", "relayed", "expanded"}) {
        QTest::addRow("%s", action)
            << report
            << QStringLiteral("Final-Recipient: rfc822; a@b.cd\nAction: %1\nStatus: 4.4.1\n").arg(QLatin1String(action))
            << QString() << true;
    }
    // A group with no action and no status counts as no failure.
    QTest::newRow("no action") << report << QStringLiteral("Final-Recipient: rfc822; a@b.cd\n") << QString() << true;
    // With no action, a status starting with 5 is taken as a failure and names its recipient.
    QTest::newRow("no action, a permanent status")
        << report << QStringLiteral("Final-Recipient: rfc822; a@b.cd\nStatus: 5.1.1\n") << QStringLiteral("a@b.cd")
        << false;
    // A group that names no recipient still tells what became of one.
    QTest::newRow("delayed, nobody named")
        << report << QStringLiteral("Reporting-MTA: dns; mx\n\nAction: delayed\nStatus: 4.4.1\n") << QString() << true;
    // A status starting with 4 and no action is no failure, even though no recipient is named.
    QTest::newRow("no action, a transient status, nobody named")
        << report << QStringLiteral("Reporting-MTA: dns; mx\n\nStatus: 4.7.0\n") << QString() << true;
    // The delayed group is skipped and the failed one is taken; text after "failed" does not stop
    // it counting.
    QTest::newRow("delayed, then failed")
        << report
        << QStringLiteral("Final-Recipient: rfc822; a@b.cd\nAction: delayed\n\n"
                          "Final-Recipient: rfc822; e@f.gh\nAction: failed (bad address)\n")
        << QStringLiteral("e@f.gh") << false;
    // Some mailers leave out the empty line between recipients.
    QTest::newRow("groups run together")
        << report
        << QStringLiteral("Final-Recipient: rfc822; a@b.cd\nAction: delayed\n"
                          "Original-Recipient: rfc822; o@f.gh\nFinal-Recipient: rfc822; e@f.gh\nAction: failed\n")
        << QStringLiteral("o@f.gh") << false;
}

// Both functions run on the same message, which holds nothing but the one attachment.
void TestMailboxMessage::reportRecipient()
{
    QFETCH(QString, type);
    QFETCH(QString, report);
    QFETCH(QString, expected);
    QFETCH(bool, noFailure);
    EmailMessage mail;
    EmailAttachment part;
    part.setMIMEType(type);
    // The report is stored as UTF-8 bytes, which keeps the ö of the global-report row intact.
    part.setContent(report.toUtf8());
    mail.AddAttachment(part);
    QCOMPARE(DeliveryReport::failedRecipient(mail), expected);
    QCOMPARE(DeliveryReport::reportsNoFailure(mail), noFailure);
}

QTEST_GUILESS_MAIN(TestMailboxMessage)
#include "tst_mailboxmessage.moc"

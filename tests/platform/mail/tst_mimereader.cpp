// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mail/MessageWriter.h"
#include "platform/mail/MimeReader.h"
#include "platform/mail/TransferEncoding.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reads a fixture from the mail subfolder of the test data directory; if the file cannot be
// opened, qFatal aborts the whole run, so a test never goes on to compare against empty data.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(QM_TEST_DATA_DIR "/mail/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// The data segment of this process as the kernel counts it for RLIMIT_DATA.
qint64 dataSegmentBytes()
{
    // On a system without procfs this returns 0, so the budget in nestedMessagesShareTheirBytes
    // shrinks to only the twelve body copies.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The line reads like "VmData:\t  2048 kB": mid(7) drops the label, trimmed removes the
        // tab and spaces, and the first space-separated field is the size in kB. So 2048 becomes
        // 2048 * 1024 = 2097152 bytes.
        if (line.startsWith("VmData:"))
            return line.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
    }
    // No VmData line gives 0, the same as an unreadable file.
    return 0;
}

// Collects header names by index from 0 to Count-1, so comparing the list checks their order and
// any repeats, not only that they are present.
QStringList headerNames(const EmailMessage &message)
{
    QStringList names;
    for (int i = 0; i < message.Headers().Count(); ++i)
        names.append(message.Headers().Name(i));
    return names;
}

// Gives one "type|name" string per attachment, in order; an attachment without a name yields
// "type|", as the DSN test expects.
QStringList attachmentSummary(const EmailMessage &message)
{
    QStringList summary;
    for (const EmailAttachment &attachment : message.Attachments())
        summary.append(attachment.MIMEType() + QLatin1Char('|') + attachment.Name());
    return summary;
}

} // namespace

// Each private slot runs as one test function; a slot ending in _data supplies the rows that
// QFETCH reads in the slot of the same name without that suffix.
class TestMimeReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAPlainMessage()
    {
        const QByteArray raw = fixture(QStringLiteral("plain-latin1.eml"));
        const EmailMessage message = EmailMessage::fromRaw(raw);
        // The raw bytes must come back unchanged, whatever the parsing did with them.
        QCOMPARE(message.RawSource(), raw);
        QCOMPARE(headerNames(message),
                 (QStringList{"Return-Path", "Received", "From", "To", "Subject", "Date", "Message-ID", "MIME-Version",
                              "Content-Type", "Content-Transfer-Encoding"}));
        // The folded Received header is unfolded by dropping the line breaks and keeping the tab
        // that started each continuation line.
        QCOMPARE(message.Headers().value(u"Received"),
                 QStringLiteral("from mx.example.be (mx.example.be [192.0.2.1])\tby pop.example.org with ESMTP id "
                                "12345\tfor <me@example.org>; Tue, 11 Jun 2024 10:00:00 +0200"));
        QCOMPARE(message.FromAddress(), QStringLiteral("PIRARD@vm1.example.be"));
        QCOMPARE(message.fromDisplay(), QStringLiteral("Andr\u00e9 Pirard <PIRARD@vm1.example.be>"));
        QCOMPARE(message.Subject(), QStringLiteral("If you can read this you understand the example."));
        // The expected body keeps the three spaces before the line break and ends with a newline,
        // so trailing whitespace in body lines must not be stripped.
        QCOMPARE(message.BodyPlainText(),
                 QStringLiteral("Bonjour, voil\u00e0 une longue ligne qui est coup\u00e9e par un saut de ligne "
                                "doux.   \nLigne deux.\n"));
        QVERIFY(message.BodyHTML().isEmpty());
        QVERIFY(message.Attachments().isEmpty());
    }

    void readsAlternativesAndAttachments()
    {
        // Uses MimeReader::read where the previous test used EmailMessage::fromRaw, so both entry
        // points are covered.
        const EmailMessage message = MimeReader::read(fixture(QStringLiteral("alternative.eml")));
        QCOMPARE(message.FromAddress(), QStringLiteral("jane@example.org"));
        // The display form keeps the quotes around a name that contains a comma, while FromAddress
        // holds only the bare address.
        QCOMPARE(message.fromDisplay(), QStringLiteral("\"Doe, Jane\" <jane@example.org>"));
        QCOMPARE(message.Subject(), QStringLiteral("Quartalsbericht f\u00fcr Q2"));
        QCOMPARE(message.BodyPlainText(), QStringLiteral("Gr\u00fc\u00dfe aus K\u00f6ln.\nZweite Zeile.\n"));
        QCOMPARE(message.BodyEnriched(), QStringLiteral("<bold>Hallo</bold>"));
        QCOMPARE(message.BodyHTML(),
                 QStringLiteral("<html><body><p>Gr\u00fc\u00dfe aus K\u00f6ln \u2013 \u20ac</p></body></html>\n"));
        QCOMPARE(attachmentSummary(message), QStringList{QStringLiteral("application/pdf|Bericht \u00fcber Q2.pdf")});
        // The expected attachment is built by formula instead of stored. For example, i = 0 gives
        // 11, i = 1 gives 48, and i = 7 gives 270 & 0xFF = 14; the comparison checks all 500
        // decoded bytes exactly.
        QByteArray pdf;
        for (int i = 0; i < 500; ++i)
            pdf.append(char((i * 37 + 11) & 0xFF));
        QCOMPARE(message.Attachments().first().content(), pdf);
    }

    // A bounce: the human part is the plain body, the returned message's
    // HTML is the HTML body, the rest are attachments.
    void readsADeliveryStatusNotification()
    {
        const EmailMessage message = MimeReader::read(fixture(QStringLiteral("dsn.eml")));
        QCOMPARE(message.FromAddress(), QStringLiteral("MAILER-DAEMON@mail.example.com"));
        // Here the display form keeps the parenthesized comment after the address, unlike the
        // quoted name in the previous test.
        QCOMPARE(message.fromDisplay(), QStringLiteral("MAILER-DAEMON@mail.example.com (Mail Delivery System)"));
        QCOMPARE(message.Subject(), QStringLiteral("Undelivered Mail Returned to Sender"));
        QVERIFY(message.BodyPlainText().startsWith(QStringLiteral("This is the mail system at host mail.example.com.\n")));
        QVERIFY(message.BodyPlainText().contains(QStringLiteral("<gone.user@example.com>: host mx.example.com")));
        QCOMPARE(message.BodyHTML(), QStringLiteral("<p>Hallo J\u00fcrgen,</p>\n"));
        // Both attachments have no name. Their order must be the delivery-status part first, then
        // the text/plain part.
        QCOMPARE(attachmentSummary(message),
                 (QStringList{QStringLiteral("message/delivery-status|"), QStringLiteral("text/plain|")}));
        QVERIFY(message.Attachments().first().content().contains("Final-Recipient: rfc822; gone.user@example.com"));
        // The attachment keeps its CRLF line ends, whereas the plain body text in these tests uses
        // bare newlines.
        QCOMPARE(QString::fromUtf8(message.Attachments().last().content()),
                 QStringLiteral("Hallo J\u00fcrgen,\r\nder Newsletter.\r\n"));
    }

    void survivesAMalformedMessage()
    {
        const QByteArray raw = fixture(QStringLiteral("malformed.eml"));
        const EmailMessage message = MimeReader::read(raw);
        QCOMPARE(message.RawSource(), raw);
        // Only three header names survive from the malformed fixture, yet the raw source is still
        // kept whole.
        QCOMPARE(headerNames(message), (QStringList{"From", "Subject", "Content-Type"}));
        QCOMPARE(message.Subject(), QStringLiteral("broken but readable"));
        // The expected plain body contains a U+FFFD replacement character and an embedded NUL, so
        // the body must not be cut short at the NUL.
        QCOMPARE(message.BodyPlainText(),
                 QStringLiteral("caf\ufffd with a NUL ") + QChar(0) + QStringLiteral(" inside and a wrong charset"));
        // The "=ZZ" sequence is not a valid hex escape and is expected to pass through literally,
        // while the é before it is decoded.
        QCOMPARE(message.BodyHTML(), QStringLiteral("<p>caf\u00e9 =ZZ "));
        QCOMPARE(attachmentSummary(message), QStringList{QStringLiteral("application/octet-stream|")});
    }

    void readsBodiesInEveryForm_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("html");
        // In "no MIME at all" no newline is added to a body that lacks one. In "no header" a
        // leading blank line means there are no headers at all, and CRLF comes back as LF.
        QTest::newRow("no MIME at all") << QByteArray("Subject: x\n\nline one\nline two") << "line one\nline two"
                                        << "";
        QTest::newRow("no header") << QByteArray("\r\nonly a body\r\n") << "only a body\n" << "";
        // The mbox "From " separator line must be skipped, so that the Subject after it is still
        // read as a header.
        QTest::newRow("mbox separator first") << QByteArray("From someone Tue Jun 11 10:00:00 2024\nSubject: x\n\nbody")
                                              << "body" << "";
        QTest::newRow("HTML only") << QByteArray("Content-Type: text/html\n\n<p>x</p>") << "" << "<p>x</p>";
        QTest::newRow("multipart without boundary is text")
            << QByteArray("Content-Type: multipart/mixed\n\nsome text") << "some text" << "";
        QTest::newRow("boundary never found is text")
            << QByteArray("Content-Type: multipart/mixed; boundary=b\n\nsome text") << "some text" << "";
        // A part with an attachment disposition is left out of the body even though it has no
        // Content-Type; the later plain part becomes the body.
        QTest::newRow("attachment disposition is no body")
            << QByteArray("Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Disposition: attachment\n\n"
                          "file text\n--b\n\nbody text\n--b--\n")
            << "body text" << "";
        QTest::newRow("empty first part does not hide the next")
            << QByteArray("Content-Type: multipart/mixed; boundary=b\n\n--b\n\n\n--b\n\nsecond\n--b--")
            << "second" << "";
        // Boundary "b" must not match the inner "--bb" lines; otherwise the outer part would end
        // early and "inner" would be lost.
        QTest::newRow("boundary with a prefix of another")
            << QByteArray("Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: multipart/alternative; "
                          "boundary=bb\n\n--bb\n\ninner\n--bb--\n--b--")
            << "inner" << "";
        // Spaces after "--b" and after the closing "--b--" must still be recognised as delimiters.
        QTest::newRow("transport padding after boundary")
            << QByteArray("Content-Type: multipart/mixed; boundary=b\r\n\r\n--b  \r\n\r\nx\r\n--b-- \r\n") << "x" << "";
        // In a digest, a part with no Content-Type is read as a whole message, so its "Subject:"
        // line is a header and not body text.
        QTest::newRow("digest parts are messages")
            << QByteArray("Content-Type: multipart/digest; boundary=b\n\n--b\n\nSubject: inner\n\ndigest body\n--b--")
            << "digest body" << "";
        QTest::newRow("encoded message part")
            << QByteArray("Content-Type: message/rfc822\nContent-Transfer-Encoding: base64\n\n")
                   + QByteArray("Content-Type: text/html\n\n<b>in</b>").toBase64()
            << "" << "<b>in</b>";
        // The explicit length 48 is needed because the body holds NUL bytes, and a plain C string
        // would stop at the first NUL: 44 bytes of header, a blank line, then 4 bytes of UTF-16BE.
        QTest::newRow("UTF-16 text") << QByteArray("Content-Type: text/plain; charset=UTF-16BE\n\n\0h\0i", 48)
                                     << "hi" << "";
        // This builds three message levels around a multipart: 7bit inside quoted-printable inside
        // Base64. In the quoted-printable level the '=' of "deep=body" is escaped, so the expected
        // text checks that each layer is decoded exactly once.
        const QByteArray innermost = "Content-Type: multipart/mixed; boundary=b\n\n--b\n\ndeep=body\n--b\n"
                                     "Content-Type: text/html\n\n<i>deep</i>\n--b--\n";
        const QByteArray plainLevel = "Content-Type: message/rfc822\n\nSubject: 7bit\n" + innermost;
        const QByteArray qpLevel = "Content-Type: message/rfc822\nContent-Transfer-Encoding: quoted-printable\n\n"
            + TransferEncoding::encodeQuotedPrintable(plainLevel, "\n");
        QTest::newRow("messages nested in every encoding")
            << QByteArray("Content-Type: message/rfc822\nContent-Transfer-Encoding: base64\n\n") + qpLevel.toBase64()
            << "deep=body" << "<i>deep</i>";
    }
    void readsBodiesInEveryForm()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, plain);
        QFETCH(QString, html);
        // Each row is parsed from raw and only the plain and HTML bodies are compared.
        const EmailMessage message = MimeReader::read(raw);
        QCOMPARE(message.BodyPlainText(), plain);
        QCOMPARE(message.BodyHTML(), html);
    }

    void decodesSubjectsInManyCharsets_data()
    {
        QTest::addColumn<QByteArray>("subject");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("UTF-8 Q") << QByteArray("=?UTF-8?Q?Caf=C3=A9?=") << QStringLiteral("Caf\u00e9");
        QTest::newRow("KOI8-R B") << QByteArray("=?KOI8-R?B?8NLJ18XU?=")
                                  << QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442");
        QTest::newRow("ISO-2022-JP") << QByteArray("=?ISO-2022-JP?B?GyRCRnxLXDhsJE4lRiUtJTklSBsoQg==?=")
                                     << QStringLiteral("\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8");
        QTest::newRow("windows-1252") << QByteArray("=?windows-1252?Q?Gr=FC=DFe?=") << QStringLiteral("Gr\u00fc\u00dfe");
        // Adjacent encoded words separated only by whitespace join with no space between them,
        // giving "éé"; the plain text around them keeps its spaces.
        QTest::newRow("words and text") << QByteArray("Re: =?utf-8?b?w6k=?= =?utf-8?b?w6k=?= ok")
                                        << QStringLiteral("Re: \u00e9\u00e9 ok");
        QTest::newRow("folded") << QByteArray("Hello\r\n world") << QStringLiteral("Hello world");
        // Folding right after the colon leaves no leading space, the trailing space is trimmed,
        // and the tab from the second fold stays between the words.
        QTest::newRow("folded right after the colon") << QByteArray("\r\n Hello\r\n\tworld ")
                                                      << QStringLiteral("Hello\tworld");
        // Undeclared 8-bit bytes are expected to decode as UTF-8 when they form valid UTF-8, and
        // as Latin-1 otherwise.
        QTest::newRow("raw UTF-8") << QByteArray("Caf\xc3\xa9") << QStringLiteral("Caf\u00e9");
        QTest::newRow("raw Latin-1") << QByteArray("Caf\xe9") << QStringLiteral("Caf\u00e9");
        // An unknown charset still yields text; the expected é comes from reading byte E9 as
        // Latin-1.
        QTest::newRow("unknown charset") << QByteArray("=?x-foo?Q?caf=E9?=") << QStringLiteral("caf\u00e9");
    }
    void decodesSubjectsInManyCharsets()
    {
        QFETCH(QByteArray, subject);
        QFETCH(QString, decoded);
        // The From header is checked as well, so that decoding the subject cannot disturb the
        // headers around it.
        const EmailMessage message = MimeReader::read("From: a@b.c\r\nSubject: " + subject + "\r\n\r\nbody\r\n");
        QCOMPARE(message.Subject(), decoded);
        QCOMPARE(message.FromAddress(), QStringLiteral("a@b.c"));
    }

    // What the writer sends, the reader gets back.
    void readsWhatTheWriterWrites()
    {
        EmailMessage sent;
        sent.setFromAddress(QStringLiteral("\"J\u00fcrgen M\u00fcller\" <jm@example.org>"));
        sent.AddRecipient(QStringLiteral("you@example.org"));
        sent.setSubject(QStringLiteral("\u00dcbersicht \u2013 \u65e5\u672c"));
        // The plain body has a line starting with a dot and a 200-character line, both of which
        // the writer's output must carry so that the reader restores them exactly.
        sent.setBodyPlainText(QStringLiteral("Plain \u00e9\n.dot line\n") + QString(200, 'y') + QLatin1Char('\n'));
        sent.setBodyEnriched(QStringLiteral("<bold>b</bold>\n"));
        sent.setBodyHTML(QStringLiteral("<p>\u00e9</p>\n"));
        EmailAttachment file;
        file.setName(QStringLiteral("\u00fcber.bin"));
        file.setMIMEType(QStringLiteral("application/x-test"));
        QByteArray bytes;
        // The 3000 bytes repeat the values 0 to 250, so every one of those byte values must
        // survive the encode and decode.
        for (int i = 0; i < 3000; ++i)
            bytes.append(char(i % 251));
        file.setContent(bytes);
        sent.AddAttachment(file);

        const EmailMessage received = MimeReader::read(MessageWriter::write(sent).content);
        QCOMPARE(received.FromAddress(), QStringLiteral("jm@example.org"));
        // After the round trip the display form drops the quotes the sender put around the name.
        QCOMPARE(received.fromDisplay(), QStringLiteral("J\u00fcrgen M\u00fcller <jm@example.org>"));
        QCOMPARE(received.Subject(), sent.Subject());
        QCOMPARE(received.BodyPlainText(), sent.BodyPlainText());
        QCOMPARE(received.BodyEnriched(), sent.BodyEnriched());
        QCOMPARE(received.BodyHTML(), sent.BodyHTML());
        QCOMPARE(attachmentSummary(received), QStringList{QStringLiteral("application/x-test|\u00fcber.bin")});
        QCOMPARE(received.Attachments().first().content(), bytes);
    }

    // Cut and damaged copies of real messages, and inputs built to hurt: the
    // reader returns from every one, keeping the raw bytes.
    void survivesDamagedInput()
    {
        QList<QByteArray> samples;
        for (const char *name : {"plain-latin1.eml", "alternative.eml", "dsn.eml", "malformed.eml"})
            samples.append(fixture(QString::fromLatin1(name)));
        // The fixed seed 7 makes the mutations the same on every run, so a failing input can be
        // reproduced.
        QRandomGenerator random(7);
        const char nasty[] = {'\n', '\r', '-', '=', '?', ':', ';', '"', '\0', '\xff', ' ', 'b'};
        int inputs = 0;
        for (const QByteArray &sample : samples) {
            // Each sample is cut every 7 bytes, starting with the empty prefix at cut 0.
            for (qsizetype cut = 0; cut < sample.size(); cut += 7) {
                const QByteArray truncated = sample.left(cut);
                QCOMPARE(MimeReader::read(truncated).RawSource(), truncated);
                ++inputs;
            }
            for (int round = 0; round < 300; ++round) {
                QByteArray mutated = sample;
                // Each round applies between 1 and 11 changes, since the upper bound is exclusive.
                // Half of the characters are drawn from the delimiter-like set in nasty, and the
                // rest are any byte.
                for (int change = random.bounded(1, 12); change > 0; --change) {
                    const qsizetype at = random.bounded(mutated.size());
                    const char c = random.bounded(2) ? nasty[random.bounded(int(sizeof nasty))]
                                                     : char(random.bounded(256));
                    switch (random.bounded(3)) {
                    case 0: mutated[at] = c; break;
                    case 1: mutated.insert(at, c); break;
                    // Removing up to 39 bytes near the end just truncates the array, because
                    // QByteArray::remove clamps the length.
                    default: mutated.remove(at, random.bounded(1, 40)); break;
                    }
                }
                QCOMPARE(MimeReader::read(mutated).RawSource(), mutated);
                ++inputs;
            }
        }
        // The 300 mutation rounds for each of the four samples already give 1200 inputs, so this
        // fails only if the loops were skipped.
        QVERIFY(inputs > 1000);
    }

    void nestedMessagesShareTheirBytes()
    {
        // Thirty levels of messages around an 8 MB body: read in a child
        // process whose data may not grow by much more than a few copies of
        // the body, which a copy at every level would far exceed.
        constexpr qsizetype bodySize = 8 << 20;
        // The body is 8 << 20 = 8388608 bytes. Thirty message/rfc822 wrappers are added, the last
        // one being "level 29", which becomes the outermost Subject.
        QByteArray raw = "Content-Type: text/plain\n\n" + QByteArray(bodySize, 'x');
        for (int level = 0; level < 30; ++level)
            raw = "Subject: level " + QByteArray::number(level) + "\nContent-Type: message/rfc822\n\n" + raw;
        // The budget is measured after raw is built, so raw is counted in the base. The child may
        // then grow by only 12 × 8 MB = 96 MB.
        const qint64 budget = dataSegmentBytes() + 12 * bodySize;

        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        // Exit codes tell the parent what happened: 3 means setrlimit failed, 2 means allocation
        // failed, 4 means a wrong result, and 0 means success. _exit skips the test framework's
        // teardown in the child.
        if (child == 0) {
            const rlimit limit{rlim_t(budget), rlim_t(budget)};
            if (::setrlimit(RLIMIT_DATA, &limit) != 0)
                ::_exit(3);
            try {
                const EmailMessage message = MimeReader::read(raw);
                ::_exit(message.BodyPlainText().size() == bodySize && message.Subject() == u"level 29" ? 0 : 4);
            } catch (const std::bad_alloc &) {
                ::_exit(2);
            }
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // A child killed by a signal, as happens when memory runs out without a bad_alloc, is not
        // WIFEXITED; other failures arrive as a nonzero exit status.
        QVERIFY2(WIFEXITED(status), "the reader was killed, most likely out of memory");
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    void survivesHostileInput_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QByteArray deep;
        // Each of the 5000 levels opens a new multipart with its own boundary that is never
        // closed, so the nesting is as deep as the input allows.
        for (int level = 0; level < 5000; ++level)
            deep += "Content-Type: multipart/mixed; boundary=b" + QByteArray::number(level) + "\n\n--b"
                + QByteArray::number(level) + "\n";
        deep += "\ninnermost\n";
        QTest::newRow("5000 nested multiparts") << deep;
        QTest::newRow("one 8 MB line") << QByteArray("Subject: x\n\n") + QByteArray(8 << 20, 'x');
        // An 8 MB header with no line end and no body follows it.
        QTest::newRow("one 8 MB header") << QByteArray("Subject: ") + QByteArray(8 << 20, 'x');
        // 200000 empty parts are offered, which is far more than survivesHostileInput lets through
        // as attachments.
        QTest::newRow("200000 boundaries")
            << QByteArray("Content-Type: multipart/mixed; boundary=b\n\n") + QByteArray("--b\n").repeated(200000);
        QTest::newRow("200000 folded lines") << QByteArray("Subject: a\n") + QByteArray(" b\n").repeated(200000) + "\nx";
        // This gives 100000 encoded-word openings that are never completed.
        QTest::newRow("100000 word starts") << QByteArray("Subject: ") + QByteArray("=?=?a?q?").repeated(100000)
                                                 + "\n\nx";
        // These are 100000 continuation parameters that all share the same name and section.
        QTest::newRow("100000 parameters")
            << QByteArray("Content-Type: text/plain") + QByteArray("; a*1*=%41").repeated(100000) + "\n\nx";
        QTest::newRow("2 MB of NUL") << QByteArray(2 << 20, '\0');
        QTest::newRow("2 MB of junk Base64")
            << QByteArray("Content-Type: application/x\nContent-Transfer-Encoding: base64\n\n")
                   + QByteArray("!@#$%^&*()=").repeated(200000);
        QTest::newRow("2 MB of equals signs in quoted-printable")
            << QByteArray("Content-Transfer-Encoding: quoted-printable\n\n") + QByteArray(2 << 20, '=');
        // The quotes, comments and angle brackets here are never closed, and the charset value
        // runs to the end of its line.
        QTest::newRow("unclosed quotes and comments")
            << QByteArray("From: \"a (b <c@d\nTo: ((((((((\nContent-Type: text/plain; charset=\"x\n\nbody");
    }
    void survivesHostileInput()
    {
        QFETCH(QByteArray, raw);
        const EmailMessage message = MimeReader::read(raw);
        // Only the size of the raw source is compared, and the two accessors below are called only
        // so that they run on every hostile input.
        QCOMPARE(message.RawSource().size(), raw.size());
        (void)message.Subject();
        (void)message.FromAddress();
        // However many parts the input holds, the attachment list stays within
        // MimeReader::kMaxParts.
        QVERIFY(message.Attachments().size() <= MimeReader::kMaxParts);
    }
};

// This creates a non-GUI application and runs the tests. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestMimeReader)
#include "tst_mimereader.moc"

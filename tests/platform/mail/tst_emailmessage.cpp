// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mail/QMEMailMessage.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Renders each header as "Name: Value" in stored order, so a single comparison checks both names
// and order.
QStringList fields(const EmailHeaders &headers)
{
    QStringList list;
    for (int i = 0; i < headers.Count(); ++i)
        list.append(headers.Name(i) + QStringLiteral(": ") + headers.Value(i));
    return list;
}

} // namespace

class TestEmailMessage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void headerSetKeepsOrderAndReplacesByName()
    {
        EmailHeaders headers;
        headers.AddHeader(QStringLiteral("X-A"), QStringLiteral("1"));
        headers.AddHeader(QStringLiteral("X-B"), QStringLiteral("2"));
        // Names compare without case, so "x-a" adds a second X-A value instead of a new field.
        headers.AddHeader(QStringLiteral("x-a"), QStringLiteral("3"));
        headers.AddHeader(QStringLiteral("X-C"), QStringLiteral("4"));
        QCOMPARE(headers.values(u"X-A"), (QStringList{"1", "3"}));

        // SetHeader replaces both X-A entries with one in the first one's place, keeping the
        // spelling "X-A".
        headers.SetHeader(QStringLiteral("X-a"), QStringLiteral("new"));
        QCOMPARE(fields(headers), (QStringList{"X-A: new", "X-B: 2", "X-C: 4"}));
        // A name not yet present is appended at the end.
        headers.SetHeader(QStringLiteral("X-D"), QStringLiteral("5"));
        QCOMPARE(fields(headers).last(), QStringLiteral("X-D: 5"));

        headers.AddHeader(QStringLiteral("X-B"), QStringLiteral("6"));
        // Delete removes every entry with the name, ignoring case.
        headers.Delete(QStringLiteral("x-b"));
        QCOMPARE(fields(headers), (QStringList{"X-A: new", "X-C: 4", "X-D: 5"}));
        headers.DeleteHeader(QStringLiteral("X-A"));
        QCOMPARE(headers.Count(), 2);
        // An index out of range returns an empty string.
        QCOMPARE(headers.Name(5), QString());
        QCOMPARE(headers.Value(-1), QString());
    }

    // A line break followed by a space or tab is dropped, which unfolds the line; any other CR, LF
    // or CR LF becomes one space, so "a\r\n\r\nbody" gives two spaces.
    void valuesNeverCarryLineBreaks_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("stored");
        QTest::newRow("folded CR LF") << "a\r\n b" << "a b";
        QTest::newRow("folded LF with tab") << "a\n\tb" << "a\tb";
        QTest::newRow("injected field") << "a\r\nBcc: x@y.z" << "a Bcc: x@y.z";
        QTest::newRow("blank line and body") << "a\r\n\r\nbody" << "a  body";
        QTest::newRow("lone CR") << "a\rb" << "a b";
        QTest::newRow("trailing break") << "a\n" << "a ";
    }
    void valuesNeverCarryLineBreaks()
    {
        QFETCH(QString, given);
        QFETCH(QString, stored);
        EmailMessage message;
        // The name is cleaned as well: "X-Note\r\n" is stored as "X-Note".
        message.Headers().AddHeader(QStringLiteral("X-Note\r\n"), given);
        message.Headers().SetHeader(QStringLiteral("X-Set"), given);
        message.setSubject(given);
        message.AddRecipient(given);
        QCOMPARE(message.Headers().Name(0), QStringLiteral("X-Note"));
        QCOMPARE(message.Headers().Value(0), stored);
        QCOMPARE(message.Headers().value(u"X-Set"), stored);
        QCOMPARE(message.Headers().value(u"Subject"), stored);
        // ToAddress trims, so the "trailing break" row expects "a" rather than "a ".
        QCOMPARE(message.ToAddress(), stored.trimmed());
    }

    // The addressing and the subject live in the header collection, the one
    // place the preview, the writer and the envelope read them from.
    void addressingLivesInTheHeaders()
    {
        EmailMessage message;
        message.setFromAddress(QStringLiteral("\"Jane Doe\" <jane@example.org>"));
        message.AddRecipient(QStringLiteral("a@example.org"));
        // A blank recipient is ignored, so To holds only the two real addresses.
        message.AddRecipient(QStringLiteral("  "));
        message.AddRecipient(QStringLiteral("B <b@example.org>"));
        message.AddCCRecipient(QStringLiteral("c@example.org"));
        message.AddBCCRecipient(QStringLiteral("d@example.org"));
        message.setSubject(QStringLiteral("=?ISO-8859-1?Q?Caf=E9?="));
        QCOMPARE(fields(message.Headers()),
                 (QStringList{"From: \"Jane Doe\" <jane@example.org>", "To: a@example.org, B <b@example.org>",
                              "CC: c@example.org", "BCC: d@example.org", "Subject: =?ISO-8859-1?Q?Caf=E9?="}));
        // FromAddress takes the bare address inside the angle brackets, while fromDisplay keeps
        // the whole field.
        QCOMPARE(message.FromAddress(), QStringLiteral("jane@example.org"));
        QCOMPARE(message.fromDisplay(), QStringLiteral("\"Jane Doe\" <jane@example.org>"));
        QCOMPARE(message.ToAddress(), QStringLiteral("a@example.org, B <b@example.org>"));
        // Subject() decodes the encoded word, but the stored header keeps the raw text.
        QCOMPARE(message.Subject(), QStringLiteral("Caf\u00e9"));

        // Fields set directly count the same.
        message.Headers().SetHeader(QStringLiteral("to"), QStringLiteral("x@example.org"));
        // AddRecipient appends to a To field even when it was set directly under the name "to".
        message.AddRecipient(QStringLiteral("y@example.org"));
        QCOMPARE(message.ToAddress(), QStringLiteral("x@example.org, y@example.org"));
        message.Headers().Delete(QStringLiteral("From"));
        // With From deleted, FromAddress is empty.
        QCOMPARE(message.FromAddress(), QString());
    }

    // Copying a built message into a base pointer keeps its derived type along with its record
    // number and subject.
    void builtMessageKeepsItsRecordThroughCopies()
    {
        auto built = std::make_unique<QMEMailMessage>();
        // A new message starts with record number 0.
        QCOMPARE(built->ParentRecordUID(), 0);
        built->setParentRecordUID(1234);
        built->setSubject(QStringLiteral("s"));
        std::unique_ptr<EmailMessage> queued = std::make_unique<QMEMailMessage>(*built);
        const auto *back = dynamic_cast<const QMEMailMessage *>(queued.get());
        QVERIFY(back);
        QCOMPARE(back->ParentRecordUID(), 1234);
        QCOMPARE(back->Subject(), QStringLiteral("s"));
        QVERIFY(!dynamic_cast<const QMEMailMessage *>(std::make_unique<EmailMessage>().get()));
    }

    void attachmentLoadsAFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("my report.pdf"));
        QByteArray bytes;
        // 200 non-text bytes, counting down from 255.
        for (int i = 0; i < 200; ++i)
            bytes.append(char(255 - i));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        EmailAttachment attachment;
        QVERIFY(attachment.loadFromFile(path));
        QCOMPARE(attachment.Name(), QStringLiteral("my report.pdf"));
        QCOMPARE(attachment.MIMEType(), QStringLiteral("application/octet-stream"));
        const QList<QByteArray> lines = attachment.Data().split('\n');
        // 200 bytes make 268 base64 characters; at 76 per line that is 76, 76, 76 and 40, which
        // gives four lines.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.first().size(), 76);
        QCOMPARE(attachment.content(), bytes);

        // Lines after the first line of the content encoding become extra header lines, and the
        // first word alone gives the transfer encoding.
        attachment.setContentEncoding(attachment.ContentEncoding() + QStringLiteral("\nContent-ID: <myreport.pdf>"));
        QCOMPARE(attachment.transferEncoding(), QStringLiteral("base64"));
        QCOMPARE(attachment.extraHeaderLines(), QStringList{QStringLiteral("Content-ID: <myreport.pdf>")});

        QString error;
        // A failed load returns false with a message and keeps the previous name and content.
        QVERIFY(!attachment.loadFromFile(dir.filePath(QStringLiteral("missing")), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(attachment.Name(), QStringLiteral("my report.pdf"));
        QCOMPARE(attachment.content(), bytes);
    }

    // The first word, lowercased, picks the encoding, and an empty or unknown word gives base64;
    // each later non-empty line becomes an extra header line, with CR LF accepted.
    void attachmentEncodingWord_data()
    {
        QTest::addColumn<QString>("contentEncoding");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QStringList>("extra");
        QTest::newRow("empty") << "" << "base64" << QStringList{};
        QTest::newRow("empty word with a line") << "\nContent-ID: <>" << "base64" << QStringList{"Content-ID: <>"};
        QTest::newRow("capitalised") << "Base64" << "base64" << QStringList{};
        QTest::newRow("quoted-printable, CR LF") << "Quoted-Printable\r\nX-A: 1\r\n" << "quoted-printable"
                                                 << QStringList{"X-A: 1"};
        QTest::newRow("unknown word") << "uuencode" << "base64" << QStringList{};
    }
    void attachmentEncodingWord()
    {
        QFETCH(QString, contentEncoding);
        QFETCH(QString, encoding);
        QFETCH(QStringList, extra);
        EmailAttachment attachment;
        attachment.setContentEncoding(contentEncoding);
        QCOMPARE(attachment.transferEncoding(), encoding);
        QCOMPARE(attachment.extraHeaderLines(), extra);
    }
};

QTEST_GUILESS_MAIN(TestEmailMessage)
#include "tst_emailmessage.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail_helper.h"
#include "merge/MessageEngine.h"
#include "merge/SmtpForm.h"
#include "platform/mail/MessageWriter.h"
#include "platform/system/FWErrors.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <memory>

namespace {

// The recipient's only address; every message in these tests is created for it.
const QString kAddress = QStringLiteral("ann@example.org");

// A mailing of three senders and one recipient, with files to attach.
class Mailing
{
public:
    // Three senders, each with the address sender.<lowercase name>@example.com and a Desk value of
    // "<name> desk". The design asks for both text parts, and its subject and bodies use recipient
    // placeholders.
    Mailing()
    {
        senders->ExtraFieldNames = {QStringLiteral("Desk")};
        for (const QString &name : {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}) {
            addContact(*senders, QStringLiteral("Sender"), name, QString(),
                       QStringLiteral("sender.%1@example.com").arg(name.toLower()), {name + QStringLiteral(" desk")});
        }
        recipients->ExtraFieldNames = {QStringLiteral("City")};
        recipient = addContact(*recipients, QStringLiteral("Ann"), QStringLiteral("Reader"), QString(), kAddress,
                               {QStringLiteral("Zürich")});
        design.IncludePlainText = true;
        design.IncludeStyledText = true;
        design.Subject = QStringLiteral("Hello (~ Recipient->FirstName ~)");
        design.MessagePlainText = QStringLiteral("Dear (~ Recipient->FirstName ~) of (~ Recipient->City ~),\nbye");
        design.MessageCodedHTML = QStringLiteral("<p>Dear (~ Recipient->FirstName ~)</p>");
    }

    // The file is written into the temporary directory. A failed open or a short write aborts the
    // run through qFatal, so a test never goes on with a missing or partial file.
    FolderItem file(const QString &name, const QByteArray &content)
    {
        QFile out(m_files.filePath(name));
        if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size())
            qFatal("cannot write the test file");
        return FolderItem(out.fileName());
    }

    // Each call builds a new engine from the design as it is at that moment, so tests change
    // design before calling this.
    std::unique_ptr<MessageEngine> engine()
    {
        return std::make_unique<MessageEngine>(design, senders, recipients, &working);
    }

    QMAddressListRef senders = std::make_shared<QMAddressList>();
    QMAddressListRef recipients = std::make_shared<QMAddressList>();
    QMContactEntryRef recipient;
    MessageDesign design;
    QTextDocument working;

private:
    // A QTemporaryDir removes its directory and files when destroyed by default, so the attachment
    // files last only as long as the Mailing.
    QTemporaryDir m_files;
};

// The message as the SMTP client receives it, read back by Python.
QJsonObject sent(QMEMailMessage message)
{
    // The message is taken by value, so SmtpForm::apply changes only this copy, and the caller can
    // still read the unformed body.
    SmtpForm::apply(message);
    return parseWithPython(message);
}

// An index past the end gives an empty object, because QJsonArray::at returns an undefined value
// and toObject turns it into an empty object.
QJsonObject child(const QJsonObject &part, int index)
{
    return part.value(QStringLiteral("children")).toArray().at(index).toObject();
}

QString contentOf(const QJsonObject &part)
{
    // Line ends are reduced to "\n" so comparisons do not depend on which line end the parser
    // reports.
    return part.value(QStringLiteral("content")).toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The content types of the direct children, in order; nested parts are not included.
QStringList typesOf(const QJsonObject &part)
{
    QStringList types;
    for (const QJsonValue &node : part.value(QStringLiteral("children")).toArray())
        types.append(node.toObject().value(QStringLiteral("type")).toString());
    return types;
}

QStringList attachmentNames(const QMEMailMessage &message)
{
    QStringList names;
    for (const EmailAttachment &attachment : message.Attachments())
        names.append(attachment.Name());
    return names;
}

// Names are listed in header order with duplicates kept, which header_fields needs to see both
// Precedence headers.
QStringList headerNames(const EmailMessage &message)
{
    QStringList names;
    for (int i = 0; i < message.Headers().Count(); ++i)
        names.append(message.Headers().Name(i));
    return names;
}

} // namespace

class TestMessageBuild : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Names, subjects and bodies come back from a real parser as they were
    // merged, with the structure every message has.
    void read_back_data()
    {
        QTest::addColumn<bool>("supportUTF8");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("expectedName");
        QTest::addColumn<QString>("expectedSubject");

        // Each row sets the UTF-8 option, the first name given to both recipient and sender, and
        // the display name and subject the parser must return.
        QTest::newRow("ASCII, option off")
            << false << QStringLiteral("Ann") << QStringLiteral("Ann Reader") << QStringLiteral("Hello Ann");
        QTest::newRow("ASCII, option on")
            << true << QStringLiteral("Ann") << QStringLiteral("Ann Reader") << QStringLiteral("Hello Ann");
        QTest::newRow("Latin-1, option off")
            << false << QStringLiteral("Zoë") << QStringLiteral("Zoë Reader") << QStringLiteral("Hello Zoë");
        // Without the option, characters ISO-8859-1 lacks still arrive.
        for (const QString &text : {QStringLiteral("Ann–Marie"), QStringLiteral("5 €"), QStringLiteral("Łukasz"),
                                    QStringLiteral("Tomáš"), QStringLiteral("Žofie €"),
                                    QStringLiteral("Zoë – Łukasz, Tomáš")}) {
            // addRow formats the row name with the text so each failing character set is named in
            // the output.
            QTest::addRow("beyond Latin-1, option off: %s", qPrintable(text))
                << false << text << text + QStringLiteral(" Reader") << QStringLiteral("Hello ") + text;
        }
        QTest::newRow("beyond Latin-1, option on")
            << true << QStringLiteral("Žofie €") << QStringLiteral("Žofie € Reader") << QStringLiteral("Hello Žofie €");
        // The parser returns the display name without the double quotes, while the subject, which
        // is not an address, keeps them.
        QTest::newRow("specials in the name")
            << true << QStringLiteral("O'Brien, \"Pat\"") << QStringLiteral("O'Brien, Pat Reader")
            << QStringLiteral("Hello O'Brien, \"Pat\"");
        QTest::newRow("angle brackets in the name, option off")
            << false << QStringLiteral("Ann <Sales>") << QStringLiteral("Ann <Sales> Reader")
            << QStringLiteral("Hello Ann <Sales>");
        QTest::newRow("angle brackets in the name, option on")
            << true << QStringLiteral("Ann <Sales>") << QStringLiteral("Ann <Sales> Reader")
            << QStringLiteral("Hello Ann <Sales>");
        // The long subject is 20 copies of an 8-character word plus "Hello Ünïcödé", well over 100
        // characters, so read_back adds the same prefix to the design's subject.
        QTest::newRow("long subject, option on")
            << true << QStringLiteral("Ünïcödé") << QStringLiteral("Ünïcödé Reader")
            << QStringLiteral("Ünïcödé ").repeated(20) + QStringLiteral("Hello Ünïcödé");
    }

    void read_back()
    {
        QFETCH(bool, supportUTF8);
        QFETCH(QString, firstName);
        QFETCH(QString, expectedName);
        QFETCH(QString, expectedSubject);
        Mailing mailing;
        // The first name feeds both the subject and the display names, so one row checks how all
        // three are encoded.
        mailing.recipient->FirstName = firstName;
        // The sender the first message takes bears the same name.
        mailing.senders->Records.at(1)->FirstName = firstName;
        mailing.senders->Records.at(1)->LastName = QStringLiteral("Reader");
        mailing.design.SupportUTF8 = supportUTF8;
        // Only the long-subject row expects more than 100 characters: 20 × 8 = 160 characters of
        // prefix plus "Hello Ünïcödé".
        if (expectedSubject.size() > 100)
            mailing.design.Subject.prepend(QStringLiteral("Ünïcödé ").repeated(20));
        // The three files cover plain text, 3000 bytes of 0xff that need base64, and a name with
        // accents and double quotes.
        mailing.design.AttachmentFiles = {mailing.file(QStringLiteral("notes.txt"), "plain notes\n"),
                                          mailing.file(QStringLiteral("photo 1.jpg"), QByteArray(3000, '\xff')),
                                          mailing.file(QStringLiteral("Résumé \"2024\".pdf"), "%PDF")};
        // Button 0 attaches every file to every message, as attachment_rotation's "all on every
        // message" row shows.
        mailing.design.AttachmentModeButton = 0;
        const auto engine = mailing.engine();
        // The files are read when the engine is built, so errors are already in AttachmentErrors
        // before any message is created.
        QVERIFY(engine->AttachmentErrors.isEmpty());
        const QMEMailMessage message = engine->CreateMessageForRecord(*mailing.recipient, kAddress);
        const QString plain = message.BodyPlainText();
        const QString html = message.BodyHTML();

        const QJsonObject parsed = sent(message);
        QVERIFY2(!parsed.contains(QStringLiteral("error")),
                 qPrintable(parsed.value(QStringLiteral("error")).toString()));
        // The parser lists format problems under "defects", and an empty array means it found
        // none.
        QCOMPARE(parsed.value(QStringLiteral("defects")).toArray(), QJsonArray());
        QCOMPARE(parsedHeader(parsed, QStringLiteral("Subject")), expectedSubject);
        const QJsonArray to =
            parsed.value(QStringLiteral("addresses")).toObject().value(QStringLiteral("to")).toArray();
        QCOMPARE(to, (QJsonArray{QJsonArray{expectedName, kAddress}}));
        const QJsonArray from =
            parsed.value(QStringLiteral("addresses")).toObject().value(QStringLiteral("from")).toArray();
        QCOMPARE(from, (QJsonArray{QJsonArray{expectedName, QStringLiteral("sender.two@example.com")}}));

        const QJsonObject mixed = parsed.value(QStringLiteral("structure")).toObject();
        // The top part is multipart/mixed. The alternative part with the texts comes first, then
        // the attachments in the order of AttachmentFiles, each as application/octet-stream.
        QCOMPARE(mixed.value(QStringLiteral("type")).toString(), QStringLiteral("multipart/mixed"));
        QCOMPARE(typesOf(mixed),
                 (QStringList{QStringLiteral("multipart/alternative"), QStringLiteral("application/octet-stream"),
                              QStringLiteral("application/octet-stream"), QStringLiteral("application/octet-stream")}));
        const QJsonObject alternative = child(mixed, 0);
        QCOMPARE(typesOf(alternative), (QStringList{QStringLiteral("text/plain"), QStringLiteral("text/html")}));
        // The part ends with the line end before its delimiter.
        QCOMPARE(contentOf(child(alternative, 0)),
                 QString(plain).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + QLatin1Char('\n'));
        // The merged body uses CRLF line ends, and the City field has been filled in.
        QVERIFY(plain.contains(QStringLiteral(" of Zürich,\r\nbye")));
        QCOMPARE(contentOf(child(alternative, 1)), html + QLatin1Char('\n'));

        const QJsonObject notes = child(mixed, 1);
        QCOMPARE(notes.value(QStringLiteral("filename")).toString(), QStringLiteral("notes.txt"));
        QCOMPARE(QByteArray::fromBase64(notes.value(QStringLiteral("content")).toString().toLatin1()),
                 QByteArray("plain notes\n"));
        // The Content-ID is the file name in angle brackets.
        QCOMPARE(parsedHeader(notes, QStringLiteral("Content-ID")), QStringLiteral("<notes.txt>"));
        const QJsonObject photo = child(mixed, 2);
        QCOMPARE(photo.value(QStringLiteral("filename")).toString(), QStringLiteral("photo 1.jpg"));
        QCOMPARE(QByteArray::fromBase64(photo.value(QStringLiteral("content")).toString().toLatin1()),
                 QByteArray(3000, '\xff'));
        // The space in "photo 1.jpg" is removed in the Content-ID, the same form that "cid:" image
        // references use.
        QCOMPARE(parsedHeader(photo, QStringLiteral("Content-ID")), QStringLiteral("<photo1.jpg>"));
        // A name a quoted string cannot hold as it is goes in MIME's
        // parameter form; its content id in percent form.
        const QJsonObject resume = child(mixed, 3);
        QCOMPARE(resume.value(QStringLiteral("filename")).toString(), QStringLiteral("Résumé \"2024\".pdf"));
        QCOMPARE(parsedHeader(resume, QStringLiteral("Content-ID")),
                 QStringLiteral("<R%C3%A9sum%C3%A9%222024%22.pdf>"));
    }

    // Each row switches the plain and HTML parts on or off and gives the part types expected
    // inside the alternative part.
    void structure_of_text_parts_data()
    {
        QTest::addColumn<bool>("plain");
        QTest::addColumn<bool>("html");
        QTest::addColumn<QStringList>("types");
        QTest::newRow("plain only") << true << false << QStringList{QStringLiteral("text/plain")};
        QTest::newRow("HTML only") << false << true << QStringList{QStringLiteral("text/html")};
        // With neither part chosen, a plain text part is still produced, so a message always has a
        // body.
        QTest::newRow("neither") << false << false << QStringList{QStringLiteral("text/plain")};
    }

    void structure_of_text_parts()
    {
        QFETCH(bool, plain);
        QFETCH(bool, html);
        QFETCH(QStringList, types);
        Mailing mailing;
        mailing.design.IncludePlainText = plain;
        mailing.design.IncludeStyledText = html;
        const QJsonObject parsed = sent(mailing.engine()->CreateMessageForRecord(*mailing.recipient, kAddress));
        QVERIFY2(!parsed.contains(QStringLiteral("error")),
                 qPrintable(parsed.value(QStringLiteral("error")).toString()));
        const QJsonObject mixed = parsed.value(QStringLiteral("structure")).toObject();
        // Even without attachments the texts sit in an alternative part inside a mixed part.
        QCOMPARE(typesOf(mixed), QStringList{QStringLiteral("multipart/alternative")});
        QCOMPARE(typesOf(child(mixed, 0)), types);
    }

    // After SmtpForm::apply, the whole MIME body is in BodyPlainText with "\n" line ends, and the
    // HTML body and attachment list are empty. The top-level type goes into the headers. "abc" is
    // base64 "YWJj", and the Content-ID drops the space from "a b.txt".
    void exact_form()
    {
        Mailing mailing;
        mailing.design.MessagePlainText = QStringLiteral("Hi");
        mailing.design.MessageCodedHTML = QStringLiteral("<b>Hi</b>");
        mailing.design.AttachmentFiles = {mailing.file(QStringLiteral("a b.txt"), "abc")};
        QMEMailMessage message = mailing.engine()->CreateMessageForRecord(*mailing.recipient, kAddress);
        SmtpForm::apply(message);
        QCOMPARE(message.BodyPlainText(),
                 QStringLiteral("--tvxboundary\nContent-Type: multipart/alternative;\n\tboundary=tvxboundaryalt\n\n"
                                "--tvxboundaryalt\nContent-Transfer-Encoding: quoted-printable\n"
                                "Content-Type: text/plain;\n\tcharset=utf-8\n\nHi\n\n"
                                "--tvxboundaryalt\nContent-Transfer-Encoding: quoted-printable\n"
                                "Content-Type: text/html;\n\tcharset=utf-8\n\n<b>Hi</b>\n\n"
                                "--tvxboundaryalt--\n"
                                "--tvxboundary\nContent-Disposition: attachment;\n\tfilename=\"a b.txt\"\n"
                                "Content-Type: application/octet-stream;\n\tname=\"a b.txt\"\n"
                                "Content-Transfer-Encoding: base64\nContent-ID: <ab.txt>\n\nYWJj\n"
                                "--tvxboundary--"));
        QVERIFY(message.BodyHTML().isEmpty());
        QVERIFY(message.Attachments().isEmpty());
        QCOMPARE(message.Headers().value(u"Content-Type"), QStringLiteral("multipart/mixed; boundary=tvxboundary"));
        QCOMPARE(message.Headers().value(u"MIME-Version"), QStringLiteral("1.0"));
    }

    // The body holds lines that start like the default boundaries. "tvxboundary" and
    // "tvxboundary_1" both occur, so the mixed boundary moves on to "_2". "tvxboundaryalt" occurs
    // but "_1" does not, so the alternative boundary becomes "tvxboundaryalt_1". The body itself
    // comes back unchanged.
    void boundaries_made_unique()
    {
        Mailing mailing;
        const QString body = QStringLiteral("before\n--tvxboundary\n--tvxboundaryalt--\n--tvxboundary_1--\nafter");
        mailing.design.MessagePlainText = body;
        mailing.design.IncludeStyledText = false;
        QMEMailMessage message = mailing.engine()->CreateMessageForRecord(*mailing.recipient, kAddress);
        const QJsonObject parsed = sent(message);
        QVERIFY2(!parsed.contains(QStringLiteral("error")),
                 qPrintable(parsed.value(QStringLiteral("error")).toString()));
        const QJsonObject mixed = parsed.value(QStringLiteral("structure")).toObject();
        QCOMPARE(mixed.value(QStringLiteral("params")).toObject().value(QStringLiteral("boundary")).toString(),
                 QStringLiteral("tvxboundary_2"));
        QCOMPARE(
            child(mixed, 0).value(QStringLiteral("params")).toObject().value(QStringLiteral("boundary")).toString(),
            QStringLiteral("tvxboundaryalt_1"));
        QCOMPARE(contentOf(child(child(mixed, 0), 0)), body + QLatin1Char('\n'));
    }

    // Each row gives the number of senders and the sender index expected after each message, in
    // order.
    void sender_rotation_data()
    {
        QTest::addColumn<int>("senderCount");
        QTest::addColumn<QList<int>>("expected");
        // With three senders the first message uses index 1, not 0, and the index wraps after 2.
        QTest::newRow("three in turn") << 3 << QList<int>{1, 2, 0, 1, 2, 0, 1};
        QTest::newRow("one") << 1 << QList<int>{0, 0, 0};
    }

    void sender_rotation()
    {
        QFETCH(int, senderCount);
        QFETCH(QList<int>, expected);
        Mailing mailing;
        // Resizing drops the senders after the first senderCount, so with one sender only "One"
        // remains, and every message uses index 0.
        mailing.senders->Records.resize(senderCount);
        const auto engine = mailing.engine();
        for (const int index : expected) {
            const QMEMailMessage message = engine->CreateMessageForRecord(*mailing.recipient, kAddress);
            // After each message, Position_Sender holds the index of the sender that message used.
            QCOMPARE(engine->Position_Sender, index);
            QCOMPARE(message.FromAddress(), mailing.senders->Records.at(index)->EMailAddress);
        }
    }

    // With random senders, Position_Sender after each message names the chosen sender. The Desk
    // placeholder in the body must come from that same sender, so the fields follow the choice.
    void random_sender_and_its_fields()
    {
        Mailing mailing;
        mailing.design.RandomSender = true;
        mailing.design.MessagePlainText = QStringLiteral("(~ Sender->Desk ~)");
        mailing.design.IncludeStyledText = false;
        const auto engine = mailing.engine();
        for (int i = 0; i < 20; ++i) {
            const QMEMailMessage message = engine->CreateMessageForRecord(*mailing.recipient, kAddress);
            const QMContactEntry &sender = *mailing.senders->Records.at(engine->Position_Sender);
            QCOMPARE(message.FromAddress(), sender.EMailAddress);
            QCOMPARE(message.BodyPlainText(), sender.ExtraFieldValues.value(QStringLiteral("Desk")));
        }
    }

    // "button" is the design's AttachmentModeButton, "files" is how many of a, b and c are
    // attached, and "start" is Position_Attachment before the first message.
    void attachment_rotation_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<QStringList>>("expected");
        const QString a = QStringLiteral("a.txt");
        const QString b = QStringLiteral("b.txt");
        const QString c = QStringLiteral("c.txt");
        // Button 2 attaches one file per message. Starting at 0, the first message takes the next
        // file, b, then c, then wraps to a.
        QTest::newRow("loop through them") << 2 << 3 << 0 << QList<QStringList>{{b}, {c}, {a}, {b}};
        QTest::newRow("loop through one") << 2 << 1 << 0 << QList<QStringList>{{a}, {a}};
        // Starting at 7 with only two files, the messages still take a and then b, so a position
        // past the list does not cause an out-of-range file.
        QTest::newRow("loop from a position beyond the list") << 2 << 2 << 7 << QList<QStringList>{{a}, {b}};
        QTest::newRow("all on every message") << 0 << 3 << 0 << QList<QStringList>{{a, b, c}, {a, b, c}};
        QTest::newRow("no button chosen means all") << -1 << 2 << 0 << QList<QStringList>{{a, b}};
        // With no files, rotation attaches nothing and raises no error.
        QTest::newRow("none to attach") << 2 << 0 << 0 << QList<QStringList>{{}, {}};
    }

    void attachment_rotation()
    {
        QFETCH(int, button);
        QFETCH(int, files);
        QFETCH(int, start);
        QFETCH(QList<QStringList>, expected);
        Mailing mailing;
        // first(files) keeps the first "files" names, so the same rows can test lists of 0 to 3
        // files.
        for (const QString &name :
             QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")}.first(files))
            mailing.design.AttachmentFiles.append(mailing.file(name, name.toUtf8()));
        mailing.design.AttachmentModeButton = button;
        const auto engine = mailing.engine();
        // The start position is set after the engine is built and before the first message, so it
        // overrides the engine's own starting value.
        engine->Position_Attachment = start;
        for (const QStringList &names : expected)
            QCOMPARE(attachmentNames(engine->CreateMessageForRecord(*mailing.recipient, kAddress)), names);
    }

    void random_attachment()
    {
        Mailing mailing;
        for (const QString &name : {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")})
            mailing.design.AttachmentFiles.append(mailing.file(name, name.toUtf8()));
        mailing.design.AttachmentModeButton = 1;
        const auto engine = mailing.engine();
        // Button 1 becomes AttachmentMode 2, and each message then gets one attachment at the
        // random position the engine records.
        QCOMPARE(engine->AttachmentMode, 2);
        for (int i = 0; i < 20; ++i) {
            const QStringList names = attachmentNames(engine->CreateMessageForRecord(*mailing.recipient, kAddress));
            QCOMPARE(names.size(), 1);
            QCOMPARE(names.first(), engine->Attachments.at(engine->Position_Attachment).Name());
        }
    }

    // The file is read and encoded once; every message shares the data.
    void attachments_encoded_once()
    {
        Mailing mailing;
        const FolderItem file = mailing.file(QStringLiteral("a.txt"), "first");
        mailing.design.AttachmentFiles = {file};
        mailing.design.AttachmentModeButton = 0;
        const auto engine = mailing.engine();
        // The file is deleted after the engine is built. The message still carries "first", so the
        // content was read while the engine was constructed, not when the message was made.
        QFile::remove(file.path());
        const QMEMailMessage message = engine->CreateMessageForRecord(*mailing.recipient, kAddress);
        QCOMPARE(message.Attachments().first().content(), QByteArray("first"));
        // isSharedWith checks that the message's data and the engine's data are the same
        // implicitly shared buffer, not a copy.
        QVERIFY(message.Attachments().first().Data().isSharedWith(engine->Attachments.first().Data()));
    }

    // The first file does not exist and the second does. The engine records one error naming the
    // missing file but keeps both entries, so positions in the list still line up with
    // AttachmentFiles.
    void missing_attachment_is_an_error()
    {
        Mailing mailing;
        mailing.design.AttachmentFiles = {FolderItem(QDir::temp().filePath(QStringLiteral("no-such-file.pdf"))),
                                          mailing.file(QStringLiteral("b.txt"), "b")};
        mailing.design.AttachmentModeButton = 2;
        const auto engine = mailing.engine();
        QCOMPARE(engine->AttachmentErrors.size(), 1);
        QVERIFY(engine->AttachmentErrors.first().contains(QStringLiteral("no-such-file.pdf")));
        QCOMPARE(engine->Attachments.size(), 2);
        // In turn the first message takes the second file, which is there.
        QCOMPARE(attachmentNames(engine->CreateMessageForRecord(*mailing.recipient, kAddress)),
                 QStringList{QStringLiteral("b.txt")});
        // The second message moves on to the missing file, and creating it throws IOException
        // instead of sending the message without an attachment.
        QVERIFY_THROWS_EXCEPTION(IOException, engine->CreateMessageForRecord(*mailing.recipient, kAddress));
    }

    // The priority tag becomes X-Priority and the type tag becomes a Precedence header, placed
    // before the additional headers. The additional headers keep their typed order, and the
    // Reply-To among them takes the design's address in its place. The typed
    // Content-Transfer-Encoding does not appear among the header names.
    void header_fields()
    {
        Mailing mailing;
        mailing.design.PriorityTag = QStringLiteral("1");
        mailing.design.TypeTag = QStringLiteral("bulk");
        mailing.design.AdditionalHeaders = {
            {QStringLiteral("X-Campaign"), QStringLiteral("Spring (~ Recipient->FirstName ~)")},
            {QStringLiteral("Reply-To"), QStringLiteral("old@example.com")},
            {QStringLiteral("Precedence"), QStringLiteral("list")},
            {QStringLiteral("Content-Transfer-Encoding"), QStringLiteral("8bit")},
        };
        mailing.design.AddressReplyTo = QStringLiteral("replies@example.com");
        mailing.design.AddressReturnPath = QStringLiteral("bounces@example.com");
        mailing.design.AddressReturnReceiptTo = QStringLiteral("receipts@example.com");
        mailing.design.AddressCC = QStringLiteral("cc@example.com");
        mailing.design.AddressBCC = QStringLiteral("\"Hidden\" <bcc@example.com>");
        QMEMailMessage message = mailing.engine()->CreateMessageForRecord(*mailing.recipient, kAddress);
        // ParentRecordUID ties each message to the record it was created for.
        QCOMPARE(message.ParentRecordUID(), mailing.recipient->UniqueID);
        SmtpForm::apply(message);
        QCOMPARE(headerNames(message),
                 (QStringList{QStringLiteral("Precedence"), QStringLiteral("X-Priority"), QStringLiteral("X-Campaign"),
                              QStringLiteral("Reply-To"), QStringLiteral("Precedence"), QStringLiteral("Return-Path"),
                              QStringLiteral("Return-Receipt-To"), QStringLiteral("To"), QStringLiteral("BCC"),
                              QStringLiteral("CC"), QStringLiteral("From"), QStringLiteral("Subject"),
                              QStringLiteral("MIME-Version"), QStringLiteral("Content-Type")}));
        // Additional headers go in as typed: no placeholder is expanded there.
        QCOMPARE(message.Headers().value(u"X-Campaign"), QStringLiteral("Spring (~ Recipient->FirstName ~)"));
        QCOMPARE(message.Headers().value(u"Reply-To"), QStringLiteral("replies@example.com"));

        // MessageWriter::write gives the message text and, separately, the addresses the message
        // is delivered to.
        const WireMessage wire = MessageWriter::write(message);
        // BCC is listed among the header names but is left out of the written text, while its
        // address is still a delivery recipient.
        QVERIFY(!wire.content.contains("bcc@example.com"));
        QCOMPARE(wire.envelopeRecipients,
                 (QStringList{kAddress, QStringLiteral("cc@example.com"), QStringLiteral("bcc@example.com")}));
        const QJsonObject parsed = parseWireWithPython(wire.content);
        QVERIFY2(!parsed.contains(QStringLiteral("error")),
                 qPrintable(parsed.value(QStringLiteral("error")).toString()));
        QCOMPARE(parsedHeader(parsed, QStringLiteral("X-Priority")), QStringLiteral("1"));
        QCOMPARE(parsedHeader(parsed, QStringLiteral("Return-Receipt-To")), QStringLiteral("receipts@example.com"));
        // The typed "8bit" value does not become the message's transfer encoding.
        QVERIFY(parsedHeader(parsed, QStringLiteral("Content-Transfer-Encoding")) != QStringLiteral("8bit"));
    }

    // The first name contains a CRLF and the subject contains an LF. With either UTF-8 setting,
    // the breaks come back as spaces in the subject, and they add neither a header nor a
    // recipient.
    void line_breaks_stay_out_of_headers()
    {
        Mailing mailing;
        mailing.recipient->FirstName = QStringLiteral("Ann\r\nBcc: evil@example.com");
        mailing.design.Subject = QStringLiteral("Hi (~ Recipient->FirstName ~)\nX-Evil: 1");
        for (const bool supportUTF8 : {false, true}) {
            mailing.design.SupportUTF8 = supportUTF8;
            // The lambda builds a fresh engine per setting, so the UTF-8 option in the design at
            // that moment takes effect.
            const WireMessage wire = MessageWriter::write([&] {
                QMEMailMessage message = mailing.engine()->CreateMessageForRecord(*mailing.recipient, kAddress);
                SmtpForm::apply(message);
                return message;
            }());
            QCOMPARE(wire.envelopeRecipients, QStringList{kAddress});
            const QJsonObject parsed = parseWireWithPython(wire.content);
            QVERIFY2(!parsed.contains(QStringLiteral("error")),
                     qPrintable(parsed.value(QStringLiteral("error")).toString()));
            QVERIFY(parsedHeader(parsed, QStringLiteral("X-Evil")).isEmpty());
            QCOMPARE(parsedHeader(parsed, QStringLiteral("Subject")),
                     QStringLiteral("Hi Ann Bcc: evil@example.com X-Evil: 1"));
        }
    }

    // Splitting on ';' keeps the space before the second address, and the To header keeps it
    // inside the angle brackets. The body placeholder gets exactly the address passed in, and two
    // messages move the sender from 1 to 2.
    void each_address_of_a_record()
    {
        Mailing mailing;
        mailing.recipient->EMailAddress = QStringLiteral("ann@example.org; ann@work.example");
        mailing.design.MessagePlainText = QStringLiteral("(~ Recipient->EMailAddress ~)");
        const auto engine = mailing.engine();
        QStringList to;
        for (const QString &address : mailing.recipient->EMailAddress.split(QLatin1Char(';'))) {
            const QMEMailMessage message = engine->CreateMessageForRecord(*mailing.recipient, address);
            QCOMPARE(message.ParentRecordUID(), mailing.recipient->UniqueID);
            QCOMPARE(message.BodyPlainText(), address);
            to.append(message.ToAddress());
        }
        QCOMPARE(to, (QStringList{QStringLiteral("\"Ann Reader\" <ann@example.org>"),
                                  QStringLiteral("\"Ann Reader\" < ann@work.example>")}));
        QCOMPARE(engine->Position_Sender, 2);
    }

    // Subject, plain body and HTML body each take one value, in that order: B, C, A. Three picks
    // from three values bring the sequence back to its start, so the second message is again BCA.
    void sequence_runs_through_subject_and_bodies()
    {
        Mailing mailing;
        const QString placeholder = QStringLiteral("(~ VARIABLE=[sequential|Letters] ~)");
        mailing.design.VariableLists = {variableList(
            QStringLiteral("Letters"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, 3)};
        mailing.design.Subject = placeholder;
        mailing.design.MessagePlainText = placeholder;
        mailing.design.MessageCodedHTML = placeholder;
        const auto engine = mailing.engine();
        for (const QString &expected : {QStringLiteral("BCA"), QStringLiteral("BCA")}) {
            const QMEMailMessage message = engine->CreateMessageForRecord(*mailing.recipient, kAddress);
            QCOMPARE(message.Subject() + message.BodyPlainText() + message.BodyHTML(), expected);
        }
    }

    // Twenty copies of "word " make one line of 100 characters. It must be wrapped into lines of
    // at most 72 characters, with the short line kept last and every break a CRLF.
    void plain_body_wrapped()
    {
        Mailing mailing;
        const QString word = QStringLiteral("word ");
        mailing.design.MessagePlainText = word.repeated(20) + QStringLiteral("\nshort");
        const QString body = mailing.engine()->CreateMessageForRecord(*mailing.recipient, kAddress).BodyPlainText();
        const QStringList lines = body.split(QStringLiteral("\r\n"));
        QVERIFY(lines.size() >= 3);
        for (const QString &line : lines)
            QVERIFY2(line.size() <= 72, qPrintable(line));
        QCOMPARE(lines.last(), QStringLiteral("short"));
        // No "\n" may appear without a "\r" before it, so wrapping inserts CRLF and leaves no bare
        // line feed.
        QVERIFY(!body.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
    }
};

QTEST_MAIN(TestMessageBuild)
#include "tst_messagebuild.moc"

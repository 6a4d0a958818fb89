// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mail/MailAddress.h"
#include "platform/mail/MessageWriter.h"
#include "platform/mail/MimeReader.h"
#include "platform/mail/QMEMailMessage.h"
#include "platform/mail/TransferEncoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

namespace {

// What Python's email package (strict policy) reads from the bytes; see
// tests/support/parse_message.py.
QJsonObject parsedByPython(const QByteArray &content)
{
    // The directory and the message file in it are removed when dir goes out of scope, after the
    // script has finished with them.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("message.eml"));
    QFile file(path);
    // A short write is treated like a failed open; both come back as an object with an error key,
    // which each test checks first.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {{QStringLiteral("error"), QStringLiteral("cannot write the message file")}};
    file.close();
    QProcess python;
    // QM_TEST_SUPPORT_DIR is pasted onto the script name as a string literal at compile time.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(QM_TEST_SUPPORT_DIR "/parse_message.py"), path});
    // waitForFinished(-1) waits with no time limit; a nonzero exit passes the script's standard
    // error back under the error key.
    if (!python.waitForFinished(-1) || python.exitCode() != 0)
        return {{QStringLiteral("error"), QString::fromUtf8(python.readAllStandardError())}};
    // The script prints one JSON object; the tests read its headers, defects, addresses and
    // structure keys.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

QString headerValue(const QJsonObject &parsed, const QString &name)
{
    // headers is an array of name and value pairs; the first pair whose name matches without
    // regard to case wins.
    for (const QJsonValue &pair : parsed.value(QStringLiteral("headers")).toArray()) {
        if (pair[0].toString().compare(name, Qt::CaseInsensitive) == 0)
            return pair[1].toString();
    }
    // This marker tells a missing field apart from one present with an empty value.
    return QStringLiteral("<absent>");
}

int headerCount(const QJsonArray &headers, const QString &name)
{
    int count = 0;
    for (const QJsonValue &pair : headers)
        count += pair[0].toString().compare(name, Qt::CaseInsensitive) == 0 ? 1 : 0;
    return count;
}

// "multipart/mixed(text/plain,application/pdf)"
QString shape(const QJsonObject &part)
{
    // A leaf returns its type alone; a multipart part adds its children's shapes in parentheses,
    // recursively.
    QString text = part.value(QStringLiteral("type")).toString();
    const QJsonArray children = part.value(QStringLiteral("children")).toArray();
    if (children.isEmpty())
        return text;
    QStringList inner;
    for (const QJsonValue &child : children)
        inner.append(shape(child.toObject()));
    return text + QLatin1Char('(') + inner.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Leaf parts in order.
QList<QJsonObject> leaves(const QJsonObject &part)
{
    // Depth-first, so the leaves come in the order the parts appear in the message.
    const QJsonArray children = part.value(QStringLiteral("children")).toArray();
    if (children.isEmpty())
        return {part};
    QList<QJsonObject> found;
    for (const QJsonValue &child : children)
        found += leaves(child.toObject());
    return found;
}

QStringList addressList(const QJsonObject &parsed, const QString &field)
{
    QStringList list;
    for (const QJsonValue &pair : parsed[QStringLiteral("addresses")][field].toArray())
        list.append(pair[0].toString() + QLatin1Char('|') + pair[1].toString());
    return list;
}

// Every line ends CR LF, none exceeds 998 characters, and header lines stay
// within 78 unless one word alone is longer.
void verifyWireForm(const QByteArray &content)
{
    // Lines before the first empty line are header lines; after it only the line-end and
    // 998-character checks apply.
    bool inHeader = true;
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype lf = content.indexOf('\n', start);
        // With no LF left, lf is set one past the end, so lf - 1 is the end, the last line is
        // taken whole and the loop stops.
        if (lf < 0) // the last line may end without a line end
            lf = content.size() + 1;
        else
            QVERIFY2(lf > start && content[lf - 1] == '\r', "a line does not end with CR LF");
        // The line excludes its CR LF, so its size is the length the limits apply to.
        const QByteArray line = content.mid(start, lf - 1 - start);
        QVERIFY2(!line.contains('\r'), "bare CR");
        QVERIFY(line.size() <= 998);
        if (line.isEmpty())
            inHeader = false;
        // A header line over 78 characters passes only if its trimmed text holds no blank, a
        // single word, or if the line holds no colon.
        if (inHeader && line.size() > 78)
            QVERIFY2(!line.trimmed().contains(' ') || !line.contains(':'), line.constData());
        start = lf + 1;
    }
}

EmailAttachment attachment(const QString &name, const QString &type, const QByteArray &bytes)
{
    EmailAttachment file;
    file.setContent(bytes);
    file.setName(name);
    file.setMIMEType(type);
    return file;
}

QByteArray sampleBytes(int size)
{
    QByteArray bytes;
    // 37 is odd, so over any 256 consecutive values of i the expression takes every byte value
    // once; i = 0 gives 11, i = 1 gives 48.
    for (int i = 0; i < size; ++i)
        bytes.append(char((i * 37 + 11) & 0xFF));
    return bytes;
}

} // namespace

class TestMessageWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plainMessageReadsBackEqual()
    {
        QMEMailMessage message;
        message.setParentRecordUID(42);
        // The From name is quoted and non-ASCII, and the first To name is non-ASCII without
        // quotes; both must come out as names Python reads back.
        message.setFromAddress(QStringLiteral("\"Jos\u00e9 N\u00fa\u00f1ez\" <jose@example.org>"));
        message.AddRecipient(QStringLiteral("Zo\u00eb <zoe@example.com>"));
        message.AddRecipient(QStringLiteral("bob@example.com"));
        message.AddCCRecipient(QStringLiteral("\"Doe, Jane\" <jane@example.net>"));
        message.AddBCCRecipient(QStringLiteral("hidden@example.org"));
        // Over 78 characters and non-ASCII, so the Subject needs both encoded words and folding.
        const QString subject = QStringLiteral("Gr\u00fc\u00dfe \u2013 na\u00efve caf\u00e9 \u2615 and a long "
                                               "subject line that is folded because it runs past the margin");
        message.setSubject(subject);
        // The body mixes LF, CR LF, a line starting with a dot and a lone CR, to check each line
        // end and the CR kept as data.
        const QString body = QStringLiteral("Hello\nLine two \u00e9\r\n.leading dot\nbare\rCR\n");
        message.setBodyPlainText(body);

        const WireMessage wire = MessageWriter::write(message);
        verifyWireForm(wire.content);
        // Lower-casing catches a Bcc field written in any case; the next check makes sure the
        // hidden address appears nowhere in the content.
        QVERIFY(!wire.content.toLower().contains("\r\nbcc:"));
        QVERIFY(!wire.content.contains("hidden@"));
        // The non-ASCII body is written in an encoding that needs no 8-bit transport.
        QVERIFY(!wire.eightBit);

        const QJsonObject parsed = parsedByPython(wire.content);
        QVERIFY2(!parsed.contains(QStringLiteral("error")), qPrintable(parsed[QStringLiteral("error")].toString()));
        // Python's strict reading must report an empty defect list.
        QCOMPARE(parsed[QStringLiteral("defects")].toArray(), QJsonArray());
        QCOMPARE(addressList(parsed, QStringLiteral("from")),
                 QStringList{QStringLiteral("Jos\u00e9 N\u00fa\u00f1ez|jose@example.org")});
        QCOMPARE(addressList(parsed, QStringLiteral("to")),
                 (QStringList{QStringLiteral("Zo\u00eb|zoe@example.com"), QStringLiteral("|bob@example.com")}));
        QCOMPARE(addressList(parsed, QStringLiteral("cc")), QStringList{QStringLiteral("Doe, Jane|jane@example.net")});
        QCOMPARE(headerValue(parsed, QStringLiteral("BCC")), QStringLiteral("<absent>"));
        QCOMPARE(headerValue(parsed, QStringLiteral("Subject")), subject);
        QVERIFY(QDateTime::fromString(headerValue(parsed, QStringLiteral("Date")), Qt::RFC2822Date).isValid());
        // The Message-ID takes its domain from the From address.
        QVERIFY(headerValue(parsed, QStringLiteral("Message-ID")).endsWith(QStringLiteral("@example.org>")));
        QCOMPARE(headerValue(parsed, QStringLiteral("MIME-Version")), QStringLiteral("1.0"));

        const QJsonObject structure = parsed[QStringLiteral("structure")].toObject();
        QCOMPARE(structure[QStringLiteral("type")].toString(), QStringLiteral("text/plain"));
        QCOMPARE(structure[QStringLiteral("cte")].toString(), QStringLiteral("quoted-printable"));
        // Python reads the CR LF line ends of the wire as LF; the lone CR was
        // data and survives encoded.
        QCOMPARE(structure[QStringLiteral("content")].toString(),
                 QStringLiteral("Hello\nLine two \u00e9\n.leading dot\nbare\rCR\n"));

        // The collection keeps BCC for the preview, and the envelope has it.
        QCOMPARE(message.Headers().value(u"BCC"), QStringLiteral("hidden@example.org"));
        QCOMPARE(wire.envelopeSender, QStringLiteral("jose@example.org"));
        // Envelope recipients are addresses only, in the order To, Cc, then Bcc.
        QCOMPARE(wire.envelopeRecipients, (QStringList{QStringLiteral("zoe@example.com"), QStringLiteral("bob@example.com"),
                                                       QStringLiteral("jane@example.net"),
                                                       QStringLiteral("hidden@example.org")}));
    }

    void singleBodyIsTypedAndEncodedSafely_data()
    {
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("transferEncoding");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("writtenType");
        QTest::addColumn<QString>("writtenEncoding");
        // Each row sets only the fields it names, before the body, then checks the Content-Type
        // line on the wire, the transfer encoding and the body Python reads back.
        const QString utf8Plain = QStringLiteral("text/plain; charset=UTF-8");
        QTest::newRow("ASCII, no fields") << "" << "" << "Hi\nthere\n" << utf8Plain << "7bit";
        QTest::newRow("non-ASCII, no fields") << "" << "" << QStringLiteral("caf\u00e9\n") << utf8Plain
                                              << "quoted-printable";
        // A declared 7bit that the text does not fit is replaced by quoted-printable.
        QTest::newRow("declared 7bit but 8-bit text") << "" << "7bit" << QStringLiteral("\u00e9") << utf8Plain
                                                      << "quoted-printable";
        // A 1200-character line is over 998, so quoted-printable is used to break it with soft
        // line breaks though it is ASCII.
        QTest::newRow("line over 998") << "" << "" << QString(1200, 'x') << utf8Plain << "quoted-printable";
        QTest::newRow("Latin-1 body") << "text/plain; charset=ISO-8859-1" << "" << QStringLiteral("caf\u00e9")
                                      << "text/plain; charset=ISO-8859-1" << "quoted-printable";
        // The charset is replaced by UTF-8 while other parameters such as format are kept.
        QTest::newRow("charset that cannot hold the text")
            << "text/plain; charset=ISO-8859-1; format=flowed" << "" << QStringLiteral("5 \u20ac")
            << "text/plain; charset=UTF-8; format=flowed" << "quoted-printable";
        QTest::newRow("text without a charset") << "text/plain" << "" << QStringLiteral("\u00e9")
                                                << "text/plain; charset=UTF-8" << "quoted-printable";
        QTest::newRow("HTML type of its own") << "text/html; charset=UTF-8" << "" << "<p>Hi</p>"
                                              << "text/html; charset=UTF-8" << "7bit";
        // A declared 8bit is kept, and the wire message is then flagged as needing 8-bit
        // transport.
        QTest::newRow("declared 8bit stays") << "" << "8bit" << QStringLiteral("\u00e9\n") << utf8Plain << "8bit";
    }
    void singleBodyIsTypedAndEncodedSafely()
    {
        QFETCH(QString, contentType);
        QFETCH(QString, transferEncoding);
        QFETCH(QString, body);
        QFETCH(QString, writtenType);
        QFETCH(QString, writtenEncoding);
        EmailMessage message;
        message.setFromAddress(QStringLiteral("a@example.org"));
        message.AddRecipient(QStringLiteral("b@example.org"));
        message.setSubject(QStringLiteral("s"));
        if (!contentType.isEmpty())
            message.Headers().SetHeader(QStringLiteral("Content-Type"), contentType);
        if (!transferEncoding.isEmpty())
            message.Headers().SetHeader(QStringLiteral("Content-Transfer-Encoding"), transferEncoding);
        message.setBodyPlainText(body);

        const WireMessage wire = MessageWriter::write(message);
        verifyWireForm(wire.content);
        QCOMPARE(wire.eightBit, writtenEncoding == QLatin1String("8bit"));
        const QJsonObject parsed = parsedByPython(wire.content);
        QVERIFY2(!parsed.contains(QStringLiteral("error")), qPrintable(parsed[QStringLiteral("error")].toString()));
        QCOMPARE(parsed[QStringLiteral("defects")].toArray(), QJsonArray());
        QCOMPARE(headerCount(parsed[QStringLiteral("headers")].toArray(), QStringLiteral("Content-Type")), 1);
        // The exact Content-Type line must appear between CR LF pairs, which pins its parameters
        // and their order.
        QVERIFY(wire.content.contains(QByteArray("\r\nContent-Type: " + writtenType.toLatin1() + "\r\n")));
        QCOMPARE(headerValue(parsed, QStringLiteral("Content-Transfer-Encoding")), writtenEncoding);
        // Whatever encoding was written, Python decodes the body back to the original text.
        QCOMPARE(parsed[QStringLiteral("structure")][QStringLiteral("content")].toString(), body);
    }

    // The MIME text the delivery builds itself goes out as the plain body
    // under the message's own Content-Type.
    void prebuiltMimeBodyIsKept()
    {
        const QString plain = QStringLiteral("Gr\u00fc\u00dfe,\nsee the file.\n");
        const QString html = QStringLiteral("<p>Gr\u00fc\u00dfe</p>");
        const QByteArray file = sampleBytes(300);
        // 300 bytes in Base64 lines of at most 76 characters ending in LF, matching the LF line
        // ends of the rest of the body.
        const QString data = QString::fromLatin1(TransferEncoding::encodeBase64Lines(file, 76, "\n"));
        auto qp = [](const QString &text) { return TransferEncoding::encodeQuotedPrintable(QStringView(text), "\n"); };
        // The prebuilt body has its own boundaries, part fields and LF line ends; the wire check
        // requires CR LF on every line that goes out.
        const QString body = QStringLiteral("--tvxboundary\nContent-Type: multipart/alternative;\n\tboundary=tvxboundaryalt\n\n")
            + QStringLiteral("--tvxboundaryalt\nContent-Transfer-Encoding: quoted-printable\nContent-Type: text/plain;\n"
                             "\tcharset=utf-8\n\n")
            + qp(plain) + QStringLiteral("\n\n")
            + QStringLiteral("--tvxboundaryalt\nContent-Transfer-Encoding: quoted-printable\nContent-Type: text/html;\n"
                             "\tcharset=utf-8\n\n")
            + qp(html) + QStringLiteral("\n\n--tvxboundaryalt--\n")
            + QStringLiteral("--tvxboundary\nContent-Disposition: attachment;\n\tfilename=\"report 2024.pdf\"\n"
                             "Content-Type: application/octet-stream;\n\tname=\"report 2024.pdf\"\n"
                             "Content-Transfer-Encoding: base64\nContent-ID: <report2024.pdf>\n\n")
            + data + QStringLiteral("\n--tvxboundary--");
        EmailMessage message;
        message.setFromAddress(QStringLiteral("a@example.org"));
        message.AddRecipient(QStringLiteral("b@example.org"));
        // A MIME-Version set by the caller must not lead to a second one on the wire.
        message.Headers().SetHeader(QStringLiteral("MIME-Version"), QStringLiteral("1.0"));
        message.setBodyPlainText(body);
        // The boundary here matches the one the body uses; the writer keeps this field rather than
        // typing the body as plain text.
        message.Headers().SetHeader(QStringLiteral("Content-Type"), QStringLiteral("multipart/mixed; boundary=tvxboundary"));

        const WireMessage wire = MessageWriter::write(message);
        verifyWireForm(wire.content);
        QVERIFY(wire.content.contains("\r\nContent-Type: multipart/mixed; boundary=tvxboundary\r\n"));
        // After quoted-printable and Base64 the body is plain ASCII, so 7bit is written.
        QVERIFY(wire.content.contains("\r\nContent-Transfer-Encoding: 7bit\r\n"));
        const QJsonObject parsed = parsedByPython(wire.content);
        QVERIFY2(!parsed.contains(QStringLiteral("error")), qPrintable(parsed[QStringLiteral("error")].toString()));
        QCOMPARE(headerCount(parsed[QStringLiteral("headers")].toArray(), QStringLiteral("MIME-Version")), 1);
        const QJsonObject structure = parsed[QStringLiteral("structure")].toObject();
        QCOMPARE(shape(structure),
                 QStringLiteral("multipart/mixed(multipart/alternative(text/plain,text/html),application/octet-stream)"));
        const QList<QJsonObject> parts = leaves(structure);
        // The parts' own blank line before each boundary belongs to the text.
        QCOMPARE(parts[0][QStringLiteral("content")].toString(), plain + QLatin1Char('\n'));
        QCOMPARE(parts[1][QStringLiteral("content")].toString(), html + QLatin1Char('\n'));
        QCOMPARE(parts[2][QStringLiteral("filename")].toString(), QStringLiteral("report 2024.pdf"));
        // The Base64 content must decode to the exact bytes that went in.
        QCOMPARE(QByteArray::fromBase64(parts[2][QStringLiteral("content")].toString().toLatin1()), file);
    }

    void buildsTheStructureItself_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("enriched");
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("attachments");
        QTest::addColumn<QString>("expectedShape");
        // An e-acute and a 100-character line: the text parts need an encoding that keeps the
        // message 7-bit.
        const QString plain = QStringLiteral("Hello \u00e9\n") + QString(100, 'x') + QLatin1Char('\n');
        const QString html = QStringLiteral("<p>Hello \u00e9</p>\n");
        const QString enriched = QStringLiteral("<bold>Hello</bold>\n");
        QTest::newRow("plain and HTML") << plain << "" << html << 0
                                        << "multipart/alternative(text/plain,text/html)";
        QTest::newRow("HTML only") << "" << "" << html << 0 << "text/html";
        QTest::newRow("three alternatives") << plain << enriched << html << 0
                                            << "multipart/alternative(text/plain,text/enriched,text/html)";
        QTest::newRow("plain and a file") << plain << "" << "" << 1 << "multipart/mixed(text/plain,application/pdf)";
        QTest::newRow("both and two files")
            << plain << "" << html << 2
            << "multipart/mixed(multipart/alternative(text/plain,text/html),application/pdf,image/png)";
        QTest::newRow("files only") << "" << "" << "" << 2 << "multipart/mixed(application/pdf,image/png)";
    }
    void buildsTheStructureItself()
    {
        QFETCH(QString, plain);
        QFETCH(QString, enriched);
        QFETCH(QString, html);
        QFETCH(int, attachments);
        QFETCH(QString, expectedShape);
        // A long non-ASCII file name that does not fit in one parameter line of 70 characters, so
        // both filename and name must be split and encoded.
        const QString longName = QStringLiteral("\u00dcberblick \u2013 Quartalszahlen und Ausblick f\u00fcr das "
                                                "kommende Gesch\u00e4ftsjahr.pdf");
        const QList<EmailAttachment> files = {
            attachment(longName, QStringLiteral("application/pdf"), sampleBytes(1000)),
            attachment(QStringLiteral("logo \"small\".png"), QStringLiteral("image/png"), sampleBytes(77)),
        };
        EmailMessage message;
        message.setFromAddress(QStringLiteral("a@example.org"));
        message.AddRecipient(QStringLiteral("b@example.org"));
        // The message's own content fields give way to the built structure.
        message.Headers().AddHeader(QStringLiteral("Content-Type"), QStringLiteral("text/plain"));
        message.Headers().AddHeader(QStringLiteral("Content-Transfer-Encoding"), QStringLiteral("8bit"));
        message.setBodyPlainText(plain);
        message.setBodyEnriched(enriched);
        message.setBodyHTML(html);
        for (int i = 0; i < attachments; ++i) {
            // A copy, so files keeps the plain encoding value and content for comparison.
            EmailAttachment file = files[i];
            // A line break inside an extra line starts no field of its own.
            file.setContentEncoding(file.ContentEncoding() + QStringLiteral("\nContent-ID: <file%1>").arg(i)
                                    + QStringLiteral("\nX-Note: a\rb"));
            message.AddAttachment(file);
        }

        const WireMessage wire = MessageWriter::write(message);
        verifyWireForm(wire.content);
        QVERIFY(!wire.eightBit);
        const QJsonObject parsed = parsedByPython(wire.content);
        QVERIFY2(!parsed.contains(QStringLiteral("error")), qPrintable(parsed[QStringLiteral("error")].toString()));
        QCOMPARE(parsed[QStringLiteral("defects")].toArray(), QJsonArray());
        QCOMPARE(headerCount(parsed[QStringLiteral("headers")].toArray(), QStringLiteral("Content-Type")), 1);
        QVERIFY(headerCount(parsed[QStringLiteral("headers")].toArray(), QStringLiteral("Content-Transfer-Encoding"))
                <= 1);
        QVERIFY(headerValue(parsed, QStringLiteral("Content-Transfer-Encoding")) != QLatin1String("8bit"));
        const QJsonObject structure = parsed[QStringLiteral("structure")].toObject();
        QCOMPARE(shape(structure), expectedShape);

        QStringList texts;
        // Text parts are expected in the order plain, enriched, HTML, empty ones skipped, and
        // before any attachment.
        for (const QString &text : {plain, enriched, html}) {
            if (!text.isEmpty())
                texts.append(text);
        }
        const QList<QJsonObject> parts = leaves(structure);
        QCOMPARE(parts.size(), texts.size() + attachments);
        for (int i = 0; i < texts.size(); ++i)
            QCOMPARE(parts[i][QStringLiteral("content")].toString(), texts[i]);
        for (int i = 0; i < attachments; ++i) {
            const QJsonObject part = parts[texts.size() + i];
            QCOMPARE(part[QStringLiteral("filename")].toString(), files[i].Name());
            // The name parameter of Content-Type must match too, not only the filename of
            // Content-Disposition.
            QCOMPARE(part[QStringLiteral("params")][QStringLiteral("name")].toString(), files[i].Name());
            QCOMPARE(QByteArray::fromBase64(part[QStringLiteral("content")].toString().toLatin1()), files[i].content());
            QCOMPARE(headerValue(part, QStringLiteral("Content-ID")), QStringLiteral("<file%1>").arg(i));
            QCOMPARE(headerValue(part, QStringLiteral("X-Note")), QStringLiteral("a b"));
        }
    }

    void headerFieldsOnTheWire()
    {
        // The encoded text is 7 characters by 25 copies, 175, plus 17 for the markers: 192 in all,
        // far over the 75-character word limit, so this word cannot go out as it is.
        const QString overlong = QStringLiteral("=?ISO-8859-1?Q?") + QStringLiteral("Caf=E9_").repeated(25)
            + QStringLiteral("?=");
        EmailMessage message;
        // Inner quotes left unescaped, which must be escaped on the wire for Python to read the
        // name.
        message.setFromAddress(QStringLiteral("\"Jane \"Q\" Doe\" <jane@example.org>"));
        message.AddRecipient(QStringLiteral("=?ISO-8859-1?Q?Andr=E9?= <andre@example.org>"));
        message.setSubject(QStringLiteral("=?ISO-8859-1?Q?Caf=E9?="));
        message.Headers().AddHeader(QStringLiteral("X-Long"), overlong);
        message.Headers().AddHeader(QStringLiteral("X-Note"), QStringLiteral("f\u00fcr alle"));
        // Line breaks in a value must neither start a field nor end the header; Python reads each
        // CR LF back as one blank and no Bcc field appears.
        message.Headers().AddHeader(QStringLiteral("X-Injected"), QStringLiteral("a\r\nBcc: evil@example.org\r\n\r\nbody"));
        // A field name with a blank in it is not a valid name, and the field is left out.
        message.Headers().AddHeader(QStringLiteral("X-Bad Name"), QStringLiteral("v"));
        message.Headers().AddHeader(QStringLiteral("Reply-To"), QStringLiteral("\"M\u00fcller, Hans\" <hans@example.org>"));
        // A caller-set Date is kept, and no second Date is added.
        message.Headers().AddHeader(QStringLiteral("Date"), QStringLiteral("Thu, 13 Feb 1969 23:32:54 -0330"));
        // Names from an imported list can hold a word longer than a line may
        // be, quoted or not.
        const QString longWord(1000, QLatin1Char('W'));
        message.Headers().AddHeader(QStringLiteral("Sender"), QLatin1Char('"') + longWord + QStringLiteral("\" <s@example.org>"));
        message.Headers().AddHeader(QStringLiteral("Errors-To"), longWord + QStringLiteral(" x <e@example.org>"));
        message.setBodyPlainText(QStringLiteral("x"));

        const WireMessage wire = MessageWriter::write(message);
        verifyWireForm(wire.content);
        // MimeReader reads the wire back so that parseList can confirm both long names survive.
        const EmailMessage readBack = MimeReader::read(wire.content);
        for (const auto &[field, name] : {std::pair{QStringLiteral("Sender"), longWord},
                                          {QStringLiteral("Errors-To"), longWord + QStringLiteral(" x")}}) {
            const QList<Mailbox> mailboxes = MailAddress::parseList(readBack.Headers().value(field));
            QCOMPARE(mailboxes.size(), 1);
            QCOMPARE(mailboxes.first().displayName, name);
        }
        // Encoded words the caller made go out as they are.
        QVERIFY(wire.content.contains("\r\nSubject: =?ISO-8859-1?Q?Caf=E9?=\r\n"));
        QVERIFY(wire.content.contains("\r\nTo: =?ISO-8859-1?Q?Andr=E9?= <andre@example.org>\r\n"));
        QVERIFY(!wire.content.contains("X-Bad"));
        QVERIFY(!wire.content.contains("\r\nBcc:"));

        const QJsonObject parsed = parsedByPython(wire.content);
        QVERIFY2(!parsed.contains(QStringLiteral("error")), qPrintable(parsed[QStringLiteral("error")].toString()));
        QCOMPARE(parsed[QStringLiteral("defects")].toArray(), QJsonArray());
        QCOMPARE(headerValue(parsed, QStringLiteral("Subject")), QStringLiteral("Caf\u00e9"));
        // The overlong word reads back as its decoded text.
        QCOMPARE(headerValue(parsed, QStringLiteral("X-Long")), QStringLiteral("Caf\u00e9 ").repeated(25));
        QCOMPARE(headerValue(parsed, QStringLiteral("X-Note")), QStringLiteral("f\u00fcr alle"));
        QCOMPARE(headerValue(parsed, QStringLiteral("X-Injected")),
                 QStringLiteral("a Bcc: evil@example.org  body"));
        QCOMPARE(addressList(parsed, QStringLiteral("from")), QStringList{QStringLiteral("Jane \"Q\" Doe|jane@example.org")});
        QCOMPARE(addressList(parsed, QStringLiteral("to")), QStringList{QStringLiteral("Andr\u00e9|andre@example.org")});
        QCOMPARE(addressList(parsed, QStringLiteral("reply-to")),
                 QStringList{QStringLiteral("M\u00fcller, Hans|hans@example.org")});
        QCOMPARE(headerCount(parsed[QStringLiteral("headers")].toArray(), QStringLiteral("Date")), 1);
        QCOMPARE(headerValue(parsed, QStringLiteral("Date")), QStringLiteral("Thu, 13 Feb 1969 23:32:54 -0330"));
        // Only To yields envelope recipients here; Reply-To, Sender and Errors-To do not.
        QCOMPARE(wire.envelopeRecipients, QStringList{QStringLiteral("andre@example.org")});
    }

    void messageIdTakesTheSendersDomain_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("domain");
        // The domain comes out lower-cased.
        QTest::newRow("plain") << "jane@Example.ORG" << "@example.org>";
        // An internationalised domain is written in its ASCII form.
        QTest::newRow("international") << QStringLiteral("j@b\u00fccher.example") << "@xn--bcher-kva.example>";
        // With no usable domain the id falls back to localhost: no sender, no at sign, or a domain
        // that does not parse.
        QTest::newRow("no sender") << "" << "@localhost>";
        QTest::newRow("no domain") << "MAILER-DAEMON" << "@localhost>";
        QTest::newRow("junk domain") << "a@[bad domain" << "@localhost>";
    }
    void messageIdTakesTheSendersDomain()
    {
        QFETCH(QString, sender);
        QFETCH(QString, domain);
        const QString id = MessageWriter::newMessageId(sender);
        QVERIFY2(id.startsWith(QLatin1Char('<')) && id.endsWith(domain), qPrintable(id));
        // Two calls for the same sender must give different ids.
        QVERIFY(id != MessageWriter::newMessageId(sender));
    }

    void dateIsInTheCLocale()
    {
        // A default-constructed QLocale captures the current default so it can be restored at the
        // end.
        const QLocale previous;
        // With a German default, locale-dependent formatting would give German day and month
        // names, which the expected strings rule out.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // -(3 * 3600 + 30 * 60) is -12600 seconds, three and a half hours west of UTC, written as
        // -0330.
        const QDateTime rfcExample(QDate(1969, 2, 13), QTime(23, 32, 54), QTimeZone(-(3 * 3600 + 30 * 60)));
        QCOMPARE(MessageWriter::rfc5322Date(rfcExample), QStringLiteral("Thu, 13 Feb 1969 23:32:54 -0330"));
        // 3600 seconds east gives +0100; the day is zero-padded to 01 and the minute to 05.
        const QDateTime east(QDate(2024, 12, 1), QTime(8, 5, 0), QTimeZone(3600));
        QCOMPARE(MessageWriter::rfc5322Date(east), QStringLiteral("Sun, 01 Dec 2024 08:05:00 +0100"));
        QLocale::setDefault(previous);
    }

    void envelopeTakesUsableAddressesOnce()
    {
        EmailMessage message;
        message.setFromAddress(QStringLiteral("Sender <sender@example.org>"));
        // One call with a comma-separated list adds two recipients, and both are taken.
        message.AddRecipient(QStringLiteral("a@example.org, \"B\" <b@example.org>"));
        // An address with a blank in it is not usable: it is reported in unusableAddresses and
        // left out of the envelope.
        message.AddRecipient(QStringLiteral("bad address@example.org"));
        message.AddCCRecipient(QStringLiteral("A@EXAMPLE.ORG"));
        message.AddBCCRecipient(QStringLiteral("c@example.org"));
        message.AddBCCRecipient(QStringLiteral("<c@example.org> RET=HDRS>"));
        const WireMessage wire = MessageWriter::write(message);
        QCOMPARE(wire.envelopeSender, QStringLiteral("sender@example.org"));
        QCOMPARE(wire.envelopeRecipients, (QStringList{QStringLiteral("a@example.org"), QStringLiteral("b@example.org"),
                                                       QStringLiteral("c@example.org")}));
        QCOMPARE(wire.unusableAddresses, QStringList{QStringLiteral("bad address@example.org")});
    }

    void dotStuffing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("data");
        // Each line that starts with a dot gets another dot, and the data ends with the terminator
        // line.
        QTest::newRow("dot at line start") << QByteArray("a\r\n.b\r\n") << QByteArray("a\r\n..b\r\n.\r\n");
        QTest::newRow("dot first") << QByteArray(".\r\n") << QByteArray("..\r\n.\r\n");
        QTest::newRow("inner dots stay") << QByteArray("a.b.\r\n") << QByteArray("a.b.\r\n.\r\n");
        // Content without a final line end gets CR LF before the terminator.
        QTest::newRow("no final line end") << QByteArray("x") << QByteArray("x\r\n.\r\n");
        QTest::newRow("empty") << QByteArray() << QByteArray(".\r\n");
        // Traced: .a becomes ..a, b stays, .. becomes ..., the final dot gets a second dot and a
        // line end, then the terminator follows.
        QTest::newRow("dots on several lines") << QByteArray(".a\r\nb\r\n..\r\n.")
                                               << QByteArray("..a\r\nb\r\n...\r\n..\r\n.\r\n");
        // After a lone LF the dot is not at a line start, since only CR LF ends a line.
        QTest::newRow("a lone LF starts no line") << QByteArray("a\n.b\r\n") << QByteArray("a\n.b\r\n.\r\n");
    }
    void dotStuffing()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, data);
        QCOMPARE(MessageWriter::dotStuff(content), data);
        WireMessage wire;
        wire.content = content;
        // smtpData must give the same bytes as dotStuff on the content.
        QCOMPARE(wire.smtpData(), data);
    }

    void foldsAtBlanks_data()
    {
        QTest::addColumn<QString>("value");
        // 60 five-character words less the final blank make 299 characters, several lines' worth.
        QTest::newRow("many words") << QStringLiteral("word ").repeated(60).trimmed();
        // The 120-character word cannot fit in 78 on any line; the 70-character word fits only on
        // a line of its own.
        QTest::newRow("one long word among short") << "a " + QString(120, 'b') + " c d e " + QString(70, 'f') + " g";
        // Runs of blanks and tabs, none of which folding may lose.
        QTest::newRow("blank runs") << QStringLiteral("ab    cd \t ").repeated(20) + QStringLiteral("end");
        QTest::newRow("trailing blanks") << QString(90, 'x') + "   ";
    }
    void foldsAtBlanks()
    {
        QFETCH(QString, value);
        const QByteArray folded = MessageWriter::foldField(QStringLiteral("Subject"), value);
        QVERIFY(folded.endsWith("\r\n"));
        // chopped(2) drops the final CR LF; splitting at LF leaves each line with its CR, which is
        // removed below.
        const QList<QByteArray> lines = folded.chopped(2).split('\n');
        for (QByteArray line : lines) {
            if (line.endsWith('\r'))
                line.chop(1);
            // A fold must never leave a line made only of blanks.
            QVERIFY(!line.trimmed().isEmpty());
            // A line over 78 characters is accepted only if it holds a single word.
            QVERIFY2(line.size() <= 78 || !line.trimmed().contains(' '), line.constData());
        }
        // Removing every CR LF must restore the field exactly, so folding only inserts CR LF
        // before existing blanks and keeps trailing blanks.
        QCOMPARE(QString::fromUtf8(folded.chopped(2)).remove(QStringLiteral("\r\n")), QStringLiteral("Subject: ") + value);
    }
};

QTEST_GUILESS_MAIN(TestMessageWriter)
#include "tst_messagewriter.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of the mail layer: the MIME reader, encoded words and the
// transfer encodings.
#include "FuzzChecks.h"
#include "FuzzSupport.h"

#include "platform/mail/EncodedWords.h"
#include "platform/mail/MessageWriter.h"
#include "platform/mail/MimeReader.h"
#include "platform/mail/TransferEncoding.h"

namespace FuzzChecks {

namespace {

// A body as the writer sends it, compared: text is what UTF-8 can carry.
// Lines end LF; a CR in the text may be a line end (which a 7bit body sends
// as CR LF) or data (which quoted-printable keeps), and CR LF is taken as a
// line end, so a text with CRs is compared without its line ends.
QString bodyAfterTheWire(const QString &body, bool withCarriageReturns)
{
    QString text = QString::fromUtf8(body.toUtf8());
    if (withCarriageReturns) {
        text.remove(QLatin1Char('\r'));
        text.remove(QLatin1Char('\n'));
    }
    return text;
}

// Blanks and tabs at the ends of a field value do not survive the header.
QString trimmedBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(start, end - start);
}

QString checkAttachments(const EmailMessage &message)
{
    for (const EmailAttachment &attachment : message.Attachments()) {
        // Data is the content in Base64 lines, which decode to the content.
        if (TransferEncoding::decodeBase64(attachment.Data()) != attachment.content())
            return QStringLiteral("an attachment's data is not its content");
    }
    return {};
}

// What was read, sent again by the writer (the subject in encoded words, as
// the program sends it) and read again, comes back the same.
QString checkResent(const EmailMessage &read)
{
    // With as many parts as the reader takes, the structure the writer
    // builds around them would not all be read again.
    if (read.Attachments().size() > MimeReader::kMaxParts - 10)
        return {};
    EmailMessage sent;
    sent.setFromAddress(QStringLiteral("sender@example.org"));
    sent.AddRecipient(QStringLiteral("recipient@example.org"));
    const QString subject = EmailHeaders::unfold(read.Subject());
    sent.setSubject(EncodedWords::encodeText(subject));
    sent.setBodyPlainText(read.BodyPlainText());
    sent.setBodyHTML(read.BodyHTML());
    sent.setBodyEnriched(read.BodyEnriched());
    for (const EmailAttachment &attachment : read.Attachments()) {
        EmailAttachment copy;
        copy.setName(QStringLiteral("part.bin"));
        copy.setContent(attachment.content());
        sent.AddAttachment(copy);
    }
    const EmailMessage back = MimeReader::read(MessageWriter::write(sent, QDateTime::fromSecsSinceEpoch(0)).content);
    if (back.Subject() != trimmedBlanks(QString::fromUtf8(subject.toUtf8())))
        return QStringLiteral("the subject comes back different, ")
            + difference(back.Subject(), trimmedBlanks(QString::fromUtf8(subject.toUtf8())));
    const QList<std::pair<QString, QString>> bodies = {
        {back.BodyPlainText(), read.BodyPlainText()},
        {back.BodyHTML(), read.BodyHTML()},
        {back.BodyEnriched(), read.BodyEnriched()},
    };
    for (const auto &[got, sent] : bodies) {
        const bool returns = sent.contains(QLatin1Char('\r'));
        const QString expected = bodyAfterTheWire(sent, returns);
        if (bodyAfterTheWire(got, returns) != expected)
            return QStringLiteral("a body comes back different, ") + difference(bodyAfterTheWire(got, returns), expected);
    }
    if (back.Attachments().size() != read.Attachments().size())
        return QStringLiteral("%1 attachments come back as %2")
            .arg(read.Attachments().size())
            .arg(back.Attachments().size());
    for (qsizetype i = 0; i < back.Attachments().size(); ++i) {
        if (back.Attachments().at(i).content() != read.Attachments().at(i).content())
            return QStringLiteral("attachment %1 comes back different").arg(i);
    }
    return {};
}

// Each word encoded alone is a well-formed word of at most 75 characters,
// and the words decode to the text.
QString checkWords(const QString &text, const QString &charset, EncodedWords::Form form, int firstLength)
{
    const QStringList words = EncodedWords::encodeWords(text, charset, form, firstLength);
    for (const QString &word : words) {
        if (word.size() > EncodedWords::kMaxWordLength || !EncodedWords::isEncodedWord(word))
            return QStringLiteral("%1 makes the word %2").arg(charset, word);
    }
    if (EncodedWords::decode(words.join(QLatin1Char(' '))) != text)
        return QStringLiteral("%1 words do not decode to the text").arg(charset);
    return {};
}

} // namespace

QString mime(const QByteArray &input)
{
    const EmailMessage message = MimeReader::read(input);
    if (message.RawSource() != input)
        return QStringLiteral("the raw source is not the input");
    if (message.Attachments().size() > MimeReader::kMaxParts)
        return QStringLiteral("more attachments than parts allowed");
    (void)message.fromDisplay();
    (void)message.FromAddress();
    (void)message.ToAddress();
    for (int i = 0; i < message.Headers().Count(); ++i) {
        const QString value = message.Headers().Value(i);
        if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')))
            return QStringLiteral("a header value holds a line break");
        (void)EncodedWords::decode(value);
    }
    if (const QString failure = checkAttachments(message); !failure.isEmpty())
        return failure;
    return checkResent(message);
}

QString encodedWords(const QByteArray &input)
{
    (void)EncodedWords::decode(QString::fromLatin1(input));
    const QString text = QString::fromUtf8(input.left(1500));
    const int firstLength = input.isEmpty() ? EncodedWords::kMaxWordLength : static_cast<unsigned char>(input[0]) % 80;
    using Form = EncodedWords::Form;
    // The legacy charsets convert character by character: a shorter text
    // keeps the target quick.
    const QString shorter = text.left(200);
    for (const char *charset : {"UTF-8", "ISO-8859-1", "US-ASCII", "ISO-2022-JP", "Shift_JIS", "KOI8-R"}) {
        for (const Form form : {Form::Auto, Form::Q, Form::B}) {
            const QString &words = QLatin1String(charset) == u"UTF-8" ? text : shorter;
            if (const QString failure = checkWords(words, QLatin1String(charset), form, firstLength);
                !failure.isEmpty())
                return failure;
        }
    }
    // Free text keeps its plain words and reads back whole.
    const QString free = EncodedWords::encodeText(text, firstLength);
    if (EncodedWords::decode(free) != text)
        return QStringLiteral("encoded free text does not decode to the text");
    for (const QChar c : free) {
        if (c.unicode() < 0x20 && c != u'\t' && c != u' ')
            return QStringLiteral("encoded free text holds a control character");
        if (c.unicode() >= 0x7F)
            return QStringLiteral("encoded free text holds a character outside ASCII");
    }
    const QByteArray q = EncodedWords::qEncode(input);
    if (TransferEncoding::decodeEscapes(QString::fromLatin1(q), u'=', true) != input)
        return QStringLiteral("the Q form does not decode to its bytes");
    return {};
}

QString transferEncoding(const QByteArray &input)
{
    (void)TransferEncoding::decodeQuotedPrintable(input);
    (void)TransferEncoding::decodeBase64(input);
    (void)TransferEncoding::decodeEscapes(QString::fromLatin1(input), u'%');

    // Quoted-printable: lines of at most 76 printable characters, and back
    // to the bytes with each line end in the form asked for.
    for (const QByteArrayView lineEnd : {QByteArrayView("\r\n"), QByteArrayView("\n")}) {
        const QByteArray encoded = TransferEncoding::encodeQuotedPrintable(input, lineEnd);
        for (const QByteArray &line : encoded.split('\n')) {
            const QByteArray bare = line.endsWith('\r') ? line.chopped(1) : line;
            if (bare.size() > 76)
                return QStringLiteral("a quoted-printable line is longer than 76 characters");
            for (const char c : bare) {
                if (c < 0x20 && c != '\t')
                    return QStringLiteral("a quoted-printable line holds a control character");
            }
        }
        QByteArray expected = input;
        expected.replace("\r\n", "\n");
        if (lineEnd == QByteArrayView("\r\n"))
            expected.replace("\n", "\r\n");
        if (TransferEncoding::decodeQuotedPrintable(encoded) != expected)
            return QStringLiteral("quoted-printable does not decode to the bytes");
    }

    const QByteArray base64 = TransferEncoding::encodeBase64Lines(input);
    for (const QByteArray &line : base64.split('\n')) {
        if (line.size() > 77)
            return QStringLiteral("a Base64 line is longer than 76 characters");
    }
    if (TransferEncoding::decodeBase64(base64) != input)
        return QStringLiteral("Base64 does not decode to the bytes");

    const QByteArray crlf = TransferEncoding::toCrlf(input);
    if (TransferEncoding::toCrlf(crlf) != crlf)
        return QStringLiteral("line ends made CR LF change again");
    if (TransferEncoding::isSevenBitClean(input) && TransferEncoding::hasEightBitBytes(input))
        return QStringLiteral("seven-bit clean bytes with eight-bit bytes");
    return {};
}

} // namespace FuzzChecks

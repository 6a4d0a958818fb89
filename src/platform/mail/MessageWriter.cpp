// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mail/MessageWriter.h"

#include "platform/mail/ContentType.h"
#include "platform/mail/EncodedWords.h"
#include "platform/mail/MailAddress.h"
#include "platform/mail/TransferEncoding.h"
#include "platform/text/TextEncoding.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QUuid>

#include <cstring>

namespace MessageWriter {

namespace {

// The fold target used by foldField and by wireValue to size encoded words. It is counted in QChar
// units of the unencoded line, so a line with non-ASCII text can come out longer in UTF-8 bytes.
constexpr qsizetype kPreferredLineLength = 78;
const QByteArray kCrlf = QByteArrayLiteral("\r\n");

// Fields whose values are lists of mailboxes.
bool isAddressField(const QString &lowerName)
{
    // Matched exactly against a lowercased name, so callers must lowercase first, as wireValue
    // does. A value of one of these fields goes to MailAddress::encodeForHeader instead of the
    // unstructured path.
    static const QStringList names = {
        QStringLiteral("from"),          QStringLiteral("to"),
        QStringLiteral("cc"),            QStringLiteral("bcc"),
        QStringLiteral("reply-to"),      QStringLiteral("sender"),
        QStringLiteral("return-path"),   QStringLiteral("return-receipt-to"),
        QStringLiteral("errors-to"),     QStringLiteral("disposition-notification-to"),
        QStringLiteral("resent-from"),   QStringLiteral("resent-to"),
        QStringLiteral("resent-cc"),     QStringLiteral("resent-sender"),
        QStringLiteral("mail-reply-to"), QStringLiteral("mail-followup-to"),
    };
    return names.contains(lowerName);
}

// Fields whose syntax leaves no room for encoded words.
bool isStructuredField(const QString &lowerName)
{
    // Values of these fields pass through wireValue untouched, even when they hold non-ASCII text.
    static const QStringList names = {
        QStringLiteral("date"),          QStringLiteral("message-id"),  QStringLiteral("in-reply-to"),
        QStringLiteral("references"),    QStringLiteral("received"),    QStringLiteral("mime-version"),
        QStringLiteral("resent-date"),   QStringLiteral("resent-message-id"),
        QStringLiteral("dkim-signature"),
    };
    // Every "content-" field except Content-Description counts as structured. For example,
    // "content-type" and "content-disposition" match, while Content-Description gets the
    // unstructured treatment.
    return names.contains(lowerName)
        || (lowerName.startsWith(QLatin1String("content-")) && lowerName != QLatin1String("content-description"));
}

// True when an unstructured value cannot go out as it stands: characters
// outside printable ASCII, encoded words longer than the standard allows
// (a writer that never splits its words makes them), or a word too long
// to fold.
bool needsEncoding(const QString &value)
{
    qsizetype tokenStart = 0;
    // The loop runs one past the end and treats that position as a blank, so the last token is
    // checked like the others. For "abc", index 3 closes the token "abc".
    for (qsizetype i = 0; i <= value.size(); ++i) {
        const bool end = i == value.size();
        const QChar c = end ? QLatin1Char(' ') : value[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            // Two blanks in a row give an empty token, which passes both length tests.
            const QStringView token = QStringView(value).sliced(tokenStart, i - tokenStart);
            if (token.size() > EncodedWords::kLongestPlainToken
                || (token.size() > EncodedWords::kMaxWordLength && EncodedWords::isEncodedWord(token)))
                return true;
            tokenStart = i + 1;
        } else if (c.unicode() < 0x20 || c.unicode() >= 0x7F) {
            return true;
        }
    }
    return false;
}

// An existing encoded word in an otherwise clean, short value is kept as it stands. Only a value
// that needsEncoding rejects is decoded and encoded again as a whole. The width given leaves room
// for the name plus ": ", so for "Subject" it is 78 - 7 - 2 = 69.
QString wireValue(const QString &name, const QString &value)
{
    const QString lower = name.toLower();
    if (isAddressField(lower))
        return MailAddress::encodeForHeader(value);
    if (isStructuredField(lower) || !needsEncoding(value))
        return value;
    // Decoding first turns any encoded words already present back into text, so they are not
    // wrapped a second time.
    return EncodedWords::encodeText(EncodedWords::decode(value),
                                    int(kPreferredLineLength - name.size() - 2));
}

// Two shapes share this type. A leaf has fields and a body and no children. A multipart has a
// subtype and children, and normally no fields: serialize writes its Content-Type itself, with a
// fresh boundary.
struct Part
{
    QList<QPair<QString, QString>> fields;
    QByteArray body;  // CR LF line ends
    QString subtype;  // of a multipart: "mixed", "alternative"
    QList<Part> children;
};

// Each call gives a new random value; serialize checks it against the bodies below it.
QByteArray newBoundary()
{
    // "=_" cannot occur in quoted-printable or Base64 text.
    return "=_qm_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
}

// Searches the bodies of the part and all its descendants, not their fields.
bool contains(const Part &part, const QByteArray &needle)
{
    if (part.body.contains(needle))
        return true;
    for (const Part &child : part.children) {
        if (contains(child, needle))
            return true;
    }
    return false;
}

// A leaf is its folded fields, a blank line, then its body. A multipart draws boundaries until
// none of its bodies contains "--" plus the boundary, then writes each child after a delimiter
// line. It ends with the closing "--boundary--" line.
QByteArray serialize(const Part &part)
{
    QByteArray out;
    for (const auto &field : part.fields)
        out += foldField(field.first, field.second);
    if (part.children.isEmpty())
        return out + kCrlf + part.body;
    QByteArray boundary = newBoundary();
    while (contains(part, "--" + boundary))
        boundary = newBoundary();
    out += foldField(QStringLiteral("Content-Type"),
                     QStringLiteral("multipart/%1; boundary=\"%2\"").arg(part.subtype, QLatin1String(boundary)));
    out += kCrlf;
    for (const Part &child : part.children) {
        out += "--" + boundary + kCrlf;
        out += serialize(child);
        // This CR LF ends the child's last line. A reader such as splitMultipart takes it as part
        // of the next delimiter, not of the child.
        out += kCrlf;
    }
    out += "--" + boundary + "--" + kCrlf;
    return out;
}

Part multipart(const QString &subtype, QList<Part> children)
{
    Part part;
    part.subtype = subtype;
    part.children = std::move(children);
    return part;
}

// The text always goes out as UTF-8. It is declared 7bit only when those bytes pass
// isSevenBitClean; otherwise it is quoted-printable.
Part textPart(const QString &type, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    Part part;
    part.fields.append({QStringLiteral("Content-Type"), type + QStringLiteral("; charset=UTF-8")});
    if (TransferEncoding::isSevenBitClean(bytes)) {
        part.fields.append({QStringLiteral("Content-Transfer-Encoding"), QStringLiteral("7bit")});
        part.body = TransferEncoding::toCrlf(bytes);
    } else {
        part.fields.append({QStringLiteral("Content-Transfer-Encoding"), QStringLiteral("quoted-printable")});
        part.body = TransferEncoding::encodeQuotedPrintable(bytes);
    }
    return part;
}

// These are the three fields attachmentPart sets itself. Extra header lines naming them are
// dropped, so the part never carries two of them.
bool isContentField(QStringView lowerName)
{
    return lowerName == u"content-type" || lowerName == u"content-transfer-encoding"
        || lowerName == u"content-disposition";
}

Part attachmentPart(const EmailAttachment &attachment)
{
    // Only a bare "type/subtype" of token characters passes. A value with parameters, such as
    // "text/plain; charset=x", or an empty one becomes application/octet-stream.
    static const QRegularExpression mimeType(QStringLiteral("^[A-Za-z0-9!#$&^_.+-]+/[A-Za-z0-9!#$&^_.+-]+$"));
    const QString type = attachment.MIMEType().trimmed();
    ContentType contentType(mimeType.match(type).hasMatch() ? type : QStringLiteral("application/octet-stream"));
    ContentType disposition(QStringLiteral("attachment"));
    // A nonempty name is written twice, as the Content-Type "name" and the Content-Disposition
    // "filename", for readers that look at either.
    if (!attachment.Name().isEmpty()) {
        contentType.setParameter(QStringLiteral("name"), attachment.Name());
        disposition.setParameter(QStringLiteral("filename"), attachment.Name());
    }
    Part part;
    part.fields.append({QStringLiteral("Content-Type"), contentType.toString()});
    part.fields.append({QStringLiteral("Content-Disposition"), disposition.toString()});
    part.fields.append({QStringLiteral("Content-Transfer-Encoding"), attachment.transferEncoding()});
    for (const QString &line : attachment.extraHeaderLines()) {
        // With no colon, indexOf gives -1; with a leading colon it gives 0. The colon > 0 test
        // below drops both lines.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        const QString name = line.left(colon).trimmed();
        // A lone CR left in the line would end the field on the wire.
        if (colon > 0 && isValidFieldName(name) && !isContentField(name.toLower()))
            part.fields.append({name, EmailHeaders::unfold(line.mid(colon + 1)).trimmed()});
    }
    // Data() goes out with its line ends made CR LF and no other change. The
    // Content-Transfer-Encoding written above is whatever transferEncoding() returns.
    part.body = TransferEncoding::toCrlf(attachment.Data());
    return part;
}

// The structure for a message with an HTML or enriched body or attachments.
Part builtStructure(const EmailMessage &message)
{
    // The text parts are kept in the order plain, enriched, HTML. In multipart/alternative the
    // last part is the richest and the one most readers prefer.
    QList<Part> texts;
    if (!message.BodyPlainText().isEmpty())
        texts.append(textPart(QStringLiteral("text/plain"), message.BodyPlainText()));
    if (!message.BodyEnriched().isEmpty())
        texts.append(textPart(QStringLiteral("text/enriched"), message.BodyEnriched()));
    if (!message.BodyHTML().isEmpty())
        texts.append(textPart(QStringLiteral("text/html"), message.BodyHTML()));
    QList<Part> parts;
    if (texts.size() == 1)
        parts.append(texts.first());
    else if (texts.size() > 1)
        parts.append(multipart(QStringLiteral("alternative"), texts));
    // write only calls this when there is an HTML or enriched body or an attachment. Without
    // attachments at least one text part exists, so parts is not empty here.
    if (message.Attachments().isEmpty())
        return parts.first();
    for (const EmailAttachment &attachment : message.Attachments())
        parts.append(attachmentPart(attachment));
    // When every text body is empty, multipart/mixed holds the attachments alone.
    return multipart(QStringLiteral("mixed"), parts);
}

// The plain body as the only body, with the Content-Type and
// Content-Transfer-Encoding values it goes out with.
struct SingleBody
{
    QString contentType;
    QString transferEncoding;
    QByteArray body;
};

SingleBody singleBody(const EmailMessage &message)
{
    const EmailHeaders &headers = message.Headers();
    const QString declaredType = headers.value(u"Content-Type");
    SingleBody single;
    // A declared Content-Type is kept verbatim. Only an empty or blank one is replaced by the
    // UTF-8 default.
    single.contentType = declaredType.trimmed().isEmpty() ? QStringLiteral("text/plain; charset=UTF-8") : declaredType;
    ContentType type = ContentType::parse(single.contentType);
    const QString text = message.BodyPlainText();
    QByteArray bytes;
    if (type.mainType() == QLatin1String("text")) {
        const QString charset = type.parameter(u"charset");
        const TextEncoding encoding = TextEncoding::fromName(charset);
        std::optional<QByteArray> encoded;
        // Without a charset, text is sent as-is only when its UTF-8 has no byte above 127, that
        // is, when it is plain ASCII. For "café" with no charset, encoded stays empty, so the
        // UTF-8 branch below runs and adds charset=UTF-8.
        if (!charset.isEmpty() && encoding.canConvert())
            encoded = encoding.encode(text);
        else if (charset.isEmpty() && !TransferEncoding::hasEightBitBytes(text.toUtf8()))
            encoded = text.toLatin1();
        if (encoded) {
            bytes = *encoded;
        } else {
            // The declared charset cannot carry the text: send UTF-8 and say
            // so, rather than lose characters or mislabel bytes.
            bytes = text.toUtf8();
            type.setParameter(QStringLiteral("charset"), QStringLiteral("UTF-8"));
            single.contentType = type.toString();
        }
    } else {
        // Non-text types get the text's UTF-8 bytes under their declared type, unchanged.
        bytes = text.toUtf8();
    }
    // Any other declared encoding, such as 8bit or base64, is kept as given. The bytes then go out
    // without change apart from their line ends.
    single.transferEncoding = headers.value(u"Content-Transfer-Encoding").trimmed();
    const QString declared = single.transferEncoding.toLower();
    if (declared.isEmpty() || declared == QLatin1String("7bit")) {
        if (TransferEncoding::isSevenBitClean(bytes)) {
            single.transferEncoding = QStringLiteral("7bit");
        } else if (type.isMultipart() || type.mainType() == QLatin1String("message")) {
            // A composite body may only be 7bit, 8bit or binary.
            single.transferEncoding = QStringLiteral("8bit");
        } else {
            // Eight-bit data declared 7bit would be mangled on the way.
            single.transferEncoding = QStringLiteral("quoted-printable");
            bytes = TransferEncoding::encodeQuotedPrintable(bytes);
        }
    }
    // Line ends are made CR LF only after quoted-printable encoding, so they apply to the encoded
    // lines.
    single.body = TransferEncoding::toCrlf(bytes);
    return single;
}

// seen is shared across the To, CC and BCC fields of one message. An address repeated in any case,
// anywhere among them, gets one RCPT, in the first field and spelling met. Empty addresses are
// skipped without a report, and an invalid one is listed again each time it appears.
void addEnvelopeAddresses(const QString &field, WireMessage &wire, QSet<QString> &seen)
{
    for (const Mailbox &mailbox : MailAddress::parseList(field)) {
        if (mailbox.address.isEmpty())
            continue;
        if (!MailAddress::isValidEnvelopeAddress(mailbox.address)) {
            wire.unusableAddresses.append(mailbox.address);
            continue;
        }
        // One RCPT per mailbox: a second one would deliver the message twice.
        if (!seen.contains(mailbox.address.toLower())) {
            seen.insert(mailbox.address.toLower());
            wire.envelopeRecipients.append(mailbox.address);
        }
    }
}

// Takes the text after the last '@' and converts it to its ASCII form with QUrl::toAce, so
// non-ASCII labels become "xn--" labels. Returns it only when it is dot-separated
// letter-digit-hyphen labels. "user@" or a name without '@' gives an empty string.
QString validDomain(const QString &address)
{
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return {};
    const QString ace = QString::fromLatin1(QUrl::toAce(address.mid(at + 1)));
    static const QRegularExpression domain(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?"
                                                          "(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*$"));
    return domain.match(ace).hasMatch() ? ace : QString();
}

} // namespace

WireMessage write(const EmailMessage &message)
{
    return write(message, QDateTime::currentDateTime());
}

// Every header field is written in message order before the added Date, Message-ID and
// MIME-Version fields. In single-body mode a missing Content-Type or Content-Transfer-Encoding
// comes after those.
WireMessage write(const EmailMessage &message, const QDateTime &now)
{
    const EmailHeaders &headers = message.Headers();
    // This must match the test builtStructure relies on; otherwise parts.first() there could meet
    // an empty list.
    const bool buildStructure
        = !message.BodyHTML().isEmpty() || !message.BodyEnriched().isEmpty() || !message.Attachments().isEmpty();
    Part structure;
    SingleBody single;
    if (buildStructure)
        structure = builtStructure(message);
    else
        single = singleBody(message);

    QByteArray head;
    bool wroteType = false;
    bool wroteEncoding = false;
    for (int i = 0; i < headers.Count(); ++i) {
        const QString name = headers.Name(i);
        const QString lower = name.toLower();
        // A name that is not a field name would corrupt the header.
        if (!isValidFieldName(name) || lower == QLatin1String("bcc") || lower == QLatin1String("resent-bcc"))
            continue;
        // With a built structure these fields are dropped, because serialize writes its own. With
        // a single body, the first of each keeps its place but takes the value singleBody
        // computed, and later duplicates are dropped.
        if (lower == QLatin1String("content-type") || lower == QLatin1String("content-transfer-encoding")) {
            bool &written = lower == QLatin1String("content-type") ? wroteType : wroteEncoding;
            if (buildStructure || written)
                continue;
            written = true;
            head += foldField(name, lower == QLatin1String("content-type") ? single.contentType
                                                                            : single.transferEncoding);
            continue;
        }
        head += foldField(name, wireValue(name, headers.Value(i)));
    }
    if (!headers.contains(u"Date"))
        head += foldField(QStringLiteral("Date"), rfc5322Date(now));
    if (!headers.contains(u"Message-ID"))
        head += foldField(QStringLiteral("Message-ID"), newMessageId(message.FromAddress()));
    if (!headers.contains(u"MIME-Version"))
        head += foldField(QStringLiteral("MIME-Version"), QStringLiteral("1.0"));

    WireMessage wire;
    if (buildStructure) {
        wire.content = head + serialize(structure);
    } else {
        if (!wroteType)
            head += foldField(QStringLiteral("Content-Type"), single.contentType);
        if (!wroteEncoding)
            head += foldField(QStringLiteral("Content-Transfer-Encoding"), single.transferEncoding);
        wire.content = head + kCrlf + single.body;
    }
    // The test covers the whole content, header included, so an unencoded UTF-8 field also calls
    // for BODY=8BITMIME.
    wire.eightBit = TransferEncoding::hasEightBitBytes(wire.content);

    // An empty From gives neither an envelope sender nor a report.
    const QString sender = message.FromAddress();
    if (MailAddress::isValidEnvelopeAddress(sender))
        wire.envelopeSender = sender;
    else if (!sender.isEmpty())
        wire.unusableAddresses.append(sender);
    QSet<QString> seen;
    // BCC addresses were left out of the header but still become recipients here.
    for (const QString &field : {QStringLiteral("To"), QStringLiteral("CC"), QStringLiteral("BCC")}) {
        for (const QString &value : headers.values(field))
            addEnvelopeAddresses(value, wire, seen);
    }
    return wire;
}

// Example: an offset of -12600 seconds is -210 minutes. The sign is taken apart and 210 splits
// into 3 hours and 30 minutes, giving "-0330". The C locale keeps day and month names in English.
QString rfc5322Date(const QDateTime &moment)
{
    // The zone is asked once: for a local time every question goes to the
    // C library, which reads the zone file again each time. The date and
    // time themselves are the wall clock the moment holds.
    const int offsetMinutes = moment.offsetFromUtc() / 60;
    const int magnitude = qAbs(offsetMinutes);
    const QLocale c = QLocale::c();
    return c.toString(moment.date(), QStringLiteral("ddd, dd MMM yyyy ")) + c.toString(moment.time(), QStringLiteral("hh:mm:ss"))
        + QStringLiteral(" %1%2%3")
              .arg(QLatin1Char(offsetMinutes < 0 ? '-' : '+'))
              .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
              .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

QString newMessageId(const QString &senderAddress)
{
    QString domain = validDomain(senderAddress);
    // A sender with no usable domain, including an empty one, gets "localhost" here.
    if (domain.isEmpty())
        domain = QStringLiteral("localhost");
    return QStringLiteral("<%1@%2>").arg(QUuid::createUuid().toString(QUuid::Id128), domain);
}

QByteArray foldField(const QString &name, const QString &value)
{
    // An empty value gives "Name:" with no blank after the colon.
    const QString line = value.isEmpty() ? QString(name + QLatin1Char(':')) : QString(name + QStringLiteral(": ") + value);
    if (line.size() <= kPreferredLineLength)
        return line.toUtf8() + kCrlf;
    // Fold before a blank that follows a word and is followed by one, so
    // that no line is blank only. The blank after the colon counts too: a
    // first word that would overrun the line (an encoded word of 75
    // characters) then starts the second line.
    const qsizetype size = line.size();
    const auto isBlank = [&](qsizetype i) { return line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t'); };
    QList<qsizetype> breaks;
    qsizetype lineStart = 0;
    qsizetype previous = -1;
    // A fold point is the first blank of a run: blank at i and not at i - 1. The scan starts at
    // the blank after the colon.
    for (qsizetype i = name.size() + 1; i < size; ++i) {
        if (!isBlank(i) || isBlank(i - 1))
            continue;
        qsizetype next = i;
        while (next < size && isBlank(next))
            ++next;
        // Blanks that run to the end of the line are never fold points, so no continuation line
        // holds only blanks.
        if (next == size)
            break;
        // When the text since the last fold passes 78, the fold goes before the previous fold
        // point. If even that leaves too long a line (one word longer than the limit), a fold also
        // goes at this point.
        if (i - lineStart > kPreferredLineLength) {
            if (previous > lineStart) {
                breaks.append(previous);
                lineStart = previous;
            }
            if (i - lineStart > kPreferredLineLength) {
                breaks.append(i);
                lineStart = i;
            }
        }
        previous = i;
    }
    // This catches a tail that is too long after the last fold point. For "Subject: " plus a
    // 75-character word, the line is 84 characters, and the only point is index 8, so the word
    // moves to a line that begins with the blank.
    if (size - lineStart > kPreferredLineLength && previous > lineStart)
        breaks.append(previous);
    QByteArray out;
    qsizetype start = 0;
    for (const qsizetype at : breaks) {
        // Each fold goes before its blank, so every continuation line starts with that blank, as
        // folding requires.
        out += QStringView(line).sliced(start, at - start).toUtf8() + kCrlf;
        start = at;
    }
    out += QStringView(line).sliced(start).toUtf8() + kCrlf;
    return out;
}

bool isValidFieldName(QStringView name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        // Codes 33 to 126 are printable ASCII without the space; the colon would end the name
        // early.
        if (c.unicode() < 33 || c.unicode() > 126 || c == QLatin1Char(':'))
            return false;
    }
    return true;
}

// Example: "a\r\n.b\r\n" becomes "a\r\n..b\r\n.\r\n".
QByteArray dotStuff(QByteArrayView content)
{
    // Lines are copied whole from one line feed to the next: every message
    // of a mailing passes through here, and a dot to double is rare.
    QByteArray out;
    out.reserve(content.size() + content.size() / 256 + 8);
    const char *const begin = content.data();
    const char *const end = begin + content.size();
    const char *copied = begin;
    // A dot at the very start has no line end before it, so it is doubled here, outside the loop.
    if (begin < end && *begin == '.')
        out.append('.');
    for (const char *p = begin; p < end;) {
        const auto *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        if (!lf)
            break;
        p = lf + 1;
        // Only a dot after a full CR LF is doubled; a dot after a bare LF is left alone. The lf >
        // begin test keeps lf[-1] inside the buffer.
        if (p < end && *p == '.' && lf > begin && lf[-1] == '\r') {
            out.append(copied, p - copied);
            out.append('.');
            copied = p;
        }
    }
    out.append(copied, end - copied);
    // Content that does not end in CR LF gets one before the terminator. Empty content gives
    // ".\r\n" alone.
    if (!out.isEmpty() && !out.endsWith(kCrlf))
        out += kCrlf;
    out += ".\r\n";
    return out;
}

} // namespace MessageWriter

// Dot-stuffs content on each call, leaving content itself unchanged.
QByteArray WireMessage::smtpData() const
{
    return MessageWriter::dotStuff(content);
}

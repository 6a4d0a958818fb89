// SPDX-License-Identifier: GPL-3.0-or-later
#include "merge/SmtpForm.h"

#include "platform/mail/ContentType.h"
#include "platform/mail/EmailMessage.h"
#include "platform/mail/TransferEncoding.h"

#include <algorithm>
#include <numeric>

namespace SmtpForm {

namespace {

// True when a line of content is "--" + boundary, optionally followed by
// "--", then blanks only: what a reader takes for a delimiter. Only the
// hyphens of the text are looked at, found by a fast search for the one
// character.
bool holdsDelimiter(QByteArrayView content, QByteArrayView boundary)
{
    qsizetype hyphen = content.indexOf('-');
    while (hyphen >= 0) {
        if ((hyphen == 0 || content[hyphen - 1] == '\n') && content.sliced(hyphen).startsWith("--")) {
            qsizetype lineEnd = content.indexOf('\n', hyphen);
            if (lineEnd < 0)
                lineEnd = content.size();
            QByteArrayView line = content.sliced(hyphen + 2, lineEnd - hyphen - 2);
            if (line.startsWith(boundary)) {
                line = line.sliced(boundary.size());
                if (line.startsWith("--"))
                    line = line.sliced(2);
                if (line.trimmed().isEmpty())
                    return true;
            }
            hyphen = lineEnd;
        }
        hyphen = content.indexOf('-', hyphen + 1);
    }
    return false;
}

// name="..." as it stands when the name is plain ASCII that a quoted string
// holds without escapes; otherwise the parameter in the form MIME has for
// every other name, which is ASCII too.
QByteArray nameParameter(const QString &parameter, const QString &name)
{
    bool plain = true;
    for (const QChar c : name)
        plain = plain && c.unicode() >= 0x20 && c.unicode() < 0x7F && c != QLatin1Char('"') && c != QLatin1Char('\\');
    if (plain)
        return (parameter + QStringLiteral("=\"") + name + QLatin1Char('"')).toUtf8();
    return ContentType::formatParameter(parameter, name).toUtf8();
}

void appendTextPart(QByteArray &body, const QByteArray &boundary, QByteArrayView subtype, const QByteArray &encoded)
{
    body += "--";
    body += boundary;
    body += "\nContent-Transfer-Encoding: quoted-printable\nContent-Type: text/";
    body += subtype;
    body += ";\n\tcharset=utf-8\n\n";
    body += encoded;
    body += "\n\n";
}

QByteArray attachmentPart(const QByteArray &boundary, const EmailAttachment &attachment)
{
    QByteArray part = "--" + boundary + "\nContent-Disposition: attachment;\n\t" +
                      nameParameter(QStringLiteral("filename"), attachment.Name()) +
                      "\nContent-Type: " + attachment.MIMEType().toUtf8() + ";\n\t" +
                      nameParameter(QStringLiteral("name"), attachment.Name()) +
                      "\nContent-Transfer-Encoding: base64\n";
    for (const QString &line : attachment.extraHeaderLines())
        part += line.toUtf8() + '\n';
    return part + '\n' + attachment.Data() + '\n';
}

} // namespace

QString uniqueBoundary(const QString &boundary, const QList<QByteArray> &contents)
{
    const auto used = [&](const QString &candidate) {
        const QByteArray bytes = candidate.toUtf8();
        return std::any_of(contents.cbegin(), contents.cend(),
                           [&](const QByteArray &content) { return holdsDelimiter(content, bytes); });
    };
    QString candidate = boundary;
    for (int suffix = 1; used(candidate); ++suffix)
        candidate = boundary + QLatin1Char('_') + QString::number(suffix);
    return candidate;
}

void apply(EmailMessage &message)
{
    const QList<EmailAttachment> attachments = message.Attachments();
    message.Attachments().clear();
    message.Headers().SetHeader(QStringLiteral("MIME-Version"), QStringLiteral("1.0"));
    const QString plain = message.BodyPlainText();
    const QString html = message.BodyHTML();
    message.setBodyHTML(QString());

    QList<QByteArray> texts;
    QList<QByteArrayView> subtypes;
    if (!plain.isEmpty()) {
        texts.append(TransferEncoding::encodeQuotedPrintable(QByteArrayView(plain.toUtf8()), "\n"));
        subtypes.append("plain");
    }
    if (!html.isEmpty()) {
        texts.append(TransferEncoding::encodeQuotedPrintable(QByteArrayView(html.toUtf8()), "\n"));
        subtypes.append("html");
    }
    // A multipart needs one part at least; without one, readers refuse the
    // message. An empty text stands in for bodies that merged to nothing.
    if (texts.isEmpty()) {
        texts.append(QByteArray());
        subtypes.append("plain");
    }
    // Base64 data holds no "-", and the attachments' header lines begin
    // otherwise: only a text can hold a line that reads as a delimiter.
    const QByteArray outer = uniqueBoundary(QString::fromUtf16(kOuterBoundary), texts).toUtf8();
    const QByteArray inner = uniqueBoundary(QString::fromUtf16(kInnerBoundary), texts).toUtf8();

    // Every byte of the form is ASCII: the texts are quoted-printable, the
    // data Base64, and names that are not plain ASCII are written as MIME
    // parameters in percent form.
    QByteArray body;
    body.reserve(std::accumulate(texts.cbegin(), texts.cend(), qsizetype(512),
                                 [](qsizetype sum, const QByteArray &text) { return sum + text.size() + 128; }));
    body += "--" + outer + "\nContent-Type: multipart/alternative;\n\tboundary=" + inner + "\n\n";
    for (qsizetype i = 0; i < texts.size(); ++i)
        appendTextPart(body, inner, subtypes[i], texts[i]);
    body += "--" + inner + "--\n";
    for (const EmailAttachment &attachment : attachments)
        body += attachmentPart(outer, attachment);
    body += "--" + outer + "--";
    message.setBodyPlainText(QString::fromUtf8(body));

    message.Headers().Delete(QStringLiteral("Content-Transfer-Encoding"));
    message.Headers().SetHeader(QStringLiteral("Content-Type"),
                                QStringLiteral("multipart/mixed; boundary=") + QString::fromUtf8(outer));
}

} // namespace SmtpForm

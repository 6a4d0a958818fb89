// SPDX-License-Identifier: GPL-3.0-or-later
#include "merge/SmtpForm.h"

#include "platform/mail/ContentType.h"
#include "platform/mail/EmailMessage.h"
#include "platform/mail/TransferEncoding.h"

namespace SmtpForm {

namespace {

// True when a line of content is "--" + boundary, optionally followed by
// "--", then blanks only: what a reader takes for a delimiter.
bool holdsDelimiter(const QString &content, const QString &boundary)
{
    const QString delimiter = QStringLiteral("--") + boundary;
    const QStringView view(content);
    qsizetype lineStart = 0;
    while (lineStart < view.size()) {
        qsizetype lineEnd = view.indexOf(QLatin1Char('\n'), lineStart);
        if (lineEnd < 0)
            lineEnd = view.size();
        QStringView line = view.sliced(lineStart, lineEnd - lineStart);
        if (line.startsWith(delimiter)) {
            line = line.sliced(delimiter.size());
            if (line.startsWith(u"--"))
                line = line.sliced(2);
            if (line.trimmed().isEmpty())
                return true;
        }
        lineStart = lineEnd + 1;
    }
    return false;
}

bool anyHoldsDelimiter(const QStringList &contents, const QString &boundary)
{
    for (const QString &content : contents) {
        if (holdsDelimiter(content, boundary))
            return true;
    }
    return false;
}

// name="..." as it stands when the name is plain ASCII that a quoted string
// holds without escapes; otherwise the parameter in the form MIME has for
// every other name.
QString nameParameter(const QString &parameter, const QString &name)
{
    bool plain = true;
    for (const QChar c : name)
        plain = plain && c.unicode() >= 0x20 && c.unicode() < 0x7F && c != QLatin1Char('"') && c != QLatin1Char('\\');
    if (plain)
        return parameter + QStringLiteral("=\"") + name + QLatin1Char('"');
    return ContentType::formatParameter(parameter, name);
}

QString textPart(const QString &boundary, const QString &subtype, const QString &encoded)
{
    return QStringLiteral("--") + boundary + QStringLiteral("\nContent-Transfer-Encoding: quoted-printable\n")
        + QStringLiteral("Content-Type: text/") + subtype + QStringLiteral(";\n\tcharset=utf-8\n\n") + encoded
        + QStringLiteral("\n\n");
}

QString attachmentPart(const QString &boundary, const EmailAttachment &attachment)
{
    QString part = QStringLiteral("--") + boundary + QStringLiteral("\nContent-Disposition: attachment;\n\t")
        + nameParameter(QStringLiteral("filename"), attachment.Name()) + QStringLiteral("\nContent-Type: ")
        + attachment.MIMEType() + QStringLiteral(";\n\t") + nameParameter(QStringLiteral("name"), attachment.Name())
        + QStringLiteral("\nContent-Transfer-Encoding: base64\n");
    for (const QString &line : attachment.extraHeaderLines())
        part += line + QLatin1Char('\n');
    return part + QLatin1Char('\n') + QString::fromLatin1(attachment.Data()) + QLatin1Char('\n');
}

} // namespace

QString uniqueBoundary(const QString &boundary, const QStringList &contents)
{
    QString candidate = boundary;
    for (int suffix = 1; anyHoldsDelimiter(contents, candidate); ++suffix)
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

    QStringList texts;
    QStringList subtypes;
    if (!plain.isEmpty()) {
        texts.append(TransferEncoding::encodeQuotedPrintable(QStringView(plain), "\n"));
        subtypes.append(QStringLiteral("plain"));
    }
    if (!html.isEmpty()) {
        texts.append(TransferEncoding::encodeQuotedPrintable(QStringView(html), "\n"));
        subtypes.append(QStringLiteral("html"));
    }
    // Base64 data holds no "-", and the attachments' header lines begin
    // otherwise: only a text can hold a line that reads as a delimiter.
    const QString outer = uniqueBoundary(QString::fromUtf16(kOuterBoundary), texts);
    const QString inner = uniqueBoundary(QString::fromUtf16(kInnerBoundary), texts);

    QString body = QStringLiteral("--") + outer + QStringLiteral("\nContent-Type: multipart/alternative;\n\tboundary=")
        + inner + QStringLiteral("\n\n");
    for (qsizetype i = 0; i < texts.size(); ++i)
        body += textPart(inner, subtypes[i], texts[i]);
    body += QStringLiteral("--") + inner + QStringLiteral("--\n");
    for (const EmailAttachment &attachment : attachments)
        body += attachmentPart(outer, attachment);
    body += QStringLiteral("--") + outer + QStringLiteral("--");
    message.setBodyPlainText(body);

    message.Headers().Delete(QStringLiteral("Content-Transfer-Encoding"));
    message.Headers().SetHeader(QStringLiteral("Content-Type"),
                                QStringLiteral("multipart/mixed; boundary=") + outer);
}

} // namespace SmtpForm

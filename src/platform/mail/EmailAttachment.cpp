// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mail/EmailAttachment.h"

#include "platform/mail/TransferEncoding.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

QString EmailAttachment::transferEncoding() const
{
    // Only the first line names the encoding. It is lowered, so the "Base64" written by setContent
    // matches "base64".
    const QString word = m_contentEncoding.section(QLatin1Char('\n'), 0, 0).trimmed().toLower();
    static const QStringList known = {QStringLiteral("base64"), QStringLiteral("quoted-printable"),
                                      QStringLiteral("7bit"), QStringLiteral("8bit"), QStringLiteral("binary")};
    // An empty or unknown name falls back to base64.
    return known.contains(word) ? word : QStringLiteral("base64");
}

QStringList EmailAttachment::extraHeaderLines() const
{
    QStringList lines = m_contentEncoding.split(QLatin1Char('\n'));
    // Splitting always yields at least one element, even for empty text, so the encoding line is
    // always the one removed.
    lines.removeFirst();
    for (QString &line : lines) {
        // CR is dropped so that text with CR LF line ends gives the same lines.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    lines.removeAll(QString());
    return lines;
}

void EmailAttachment::setContent(const QByteArray &bytes)
{
    // Kept encoded so each message that carries the attachment reuses these bytes.
    m_data = TransferEncoding::encodeBase64Lines(bytes, 76, "\n");
    m_contentEncoding = QStringLiteral("Base64");
}

QByteArray EmailAttachment::content() const
{
    const QString encoding = transferEncoding();
    if (encoding == QLatin1String("base64"))
        return TransferEncoding::decodeBase64(m_data);
    if (encoding == QLatin1String("quoted-printable"))
        return TransferEncoding::decodeQuotedPrintable(m_data);
    // For 7bit, 8bit and binary the data is the content itself.
    return m_data;
}

bool EmailAttachment::loadFromFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    // A read error after a good open also fails. No member has been touched yet, so the attachment
    // stays as it was.
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    m_name = QFileInfo(path).fileName();
    // Any earlier MIME type is replaced.
    m_mimeType = QStringLiteral("application/octet-stream");
    setContent(bytes);
    return true;
}

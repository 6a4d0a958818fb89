// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mail/EmailMessage.h"

#include "platform/mail/EncodedWords.h"
#include "platform/mail/MailAddress.h"
#include "platform/mail/MimeReader.h"

QString EmailMessage::FromAddress() const
{
    // The whole field value goes to MailAddress; with several senders listed, what comes back is
    // decided there.
    return MailAddress::bareAddress(m_headers.value(u"From"));
}

QString EmailMessage::fromDisplay() const
{
    // Decoded for display only; the stored field keeps its encoded words.
    return EncodedWords::decode(m_headers.value(u"From"));
}

void EmailMessage::setFromAddress(const QString &from)
{
    m_headers.SetHeader(QStringLiteral("From"), from);
}

QString EmailMessage::ToAddress() const
{
    // Returned as stored, without decoding encoded words.
    return m_headers.value(u"To");
}

void EmailMessage::AddRecipient(const QString &recipient)
{
    addToAddressField(QStringLiteral("To"), recipient);
}

void EmailMessage::AddCCRecipient(const QString &recipient)
{
    addToAddressField(QStringLiteral("CC"), recipient);
}

void EmailMessage::AddBCCRecipient(const QString &recipient)
{
    addToAddressField(QStringLiteral("BCC"), recipient);
}

void EmailMessage::addToAddressField(const QString &name, const QString &entry)
{
    // The entry is unfolded and trimmed; an empty entry is ignored, so no stray ", " appears.
    const QString clean = EmailHeaders::unfold(entry).trimmed();
    if (clean.isEmpty())
        return;
    // Only the first field of that name grows; further fields of the same name, added through
    // Headers(), are left as they are.
    const int index = m_headers.indexOf(name);
    if (index < 0) {
        m_headers.AddHeader(name, clean);
        return;
    }
    const QString current = m_headers.Value(index).trimmed();
    // An existing but blank field is replaced rather than given a leading ", ".
    m_headers.setValue(index, current.isEmpty() ? clean : current + QStringLiteral(", ") + clean);
}

QString EmailMessage::Subject() const
{
    return EncodedWords::decode(m_headers.value(u"Subject"));
}

void EmailMessage::setSubject(const QString &subject)
{
    m_headers.SetHeader(QStringLiteral("Subject"), subject);
}

EmailMessage EmailMessage::fromRaw(const QByteArray &raw)
{
    // All parsing happens in MimeReader.
    return MimeReader::read(raw);
}

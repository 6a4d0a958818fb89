// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/mail/EmailAttachment.h"
#include "platform/mail/EmailHeaders.h"

#include <QByteArray>
#include <QList>
#include <QString>

// An e-mail message: ordered header fields, plain, enriched and HTML bodies,
// attachments, and for a received message the bytes it arrived as.
//
// The header collection is the one record of the addressing and the subject:
// the From, To, CC and BCC setters and the subject setter write the "From",
// "To", "CC", "BCC" and "Subject" fields, and their getters read them back,
// so a preview that lists the fields, the wire writer and the SMTP envelope
// all see the same values. A field set directly through Headers() counts
// just the same. BCC stays in the collection; the wire writer leaves it out.
//
// Bodies are text with LF line ends (CR LF is accepted); the wire writer
// makes every line end CR LF.
class EmailMessage
{
public:
    EmailMessage() = default;
    EmailMessage(const EmailMessage &) = default;
    EmailMessage &operator=(const EmailMessage &) = default;
    virtual ~EmailMessage() = default;

    EmailHeaders &Headers() { return m_headers; }
    const EmailHeaders &Headers() const { return m_headers; }

    // The bare address of the "From" field (what the sender rules of a
    // mailbox scan search, and the SMTP envelope sender).
    QString FromAddress() const;
    // The "From" field with its encoded words decoded: "Jane Doe <j@x.org>".
    QString fromDisplay() const;
    // Sets the "From" field to the text as given (a display form or a bare
    // address).
    void setFromAddress(const QString &from);

    // The "To" field as it stands (all its recipients), for log lines.
    QString ToAddress() const;
    // Each adds one recipient entry (which may itself hold several
    // addresses) to the "To", "CC" or "BCC" field, after a ", ".
    void AddRecipient(const QString &recipient);
    void AddCCRecipient(const QString &recipient);
    void AddBCCRecipient(const QString &recipient);

    // The "Subject" field with its encoded words decoded.
    QString Subject() const;
    // Sets the "Subject" field to the text as given: plain text, or encoded
    // words made by the caller, which the wire writer keeps.
    void setSubject(const QString &subject);

    QString BodyPlainText() const { return m_plain; }
    void setBodyPlainText(const QString &text) { m_plain = text; }
    QString BodyHTML() const { return m_html; }
    void setBodyHTML(const QString &html) { m_html = html; }
    QString BodyEnriched() const { return m_enriched; }
    void setBodyEnriched(const QString &text) { m_enriched = text; }

    QList<EmailAttachment> &Attachments() { return m_attachments; }
    const QList<EmailAttachment> &Attachments() const { return m_attachments; }
    void AddAttachment(const EmailAttachment &attachment) { m_attachments.append(attachment); }

    // The message as received, header and body, unparsed; empty for a
    // message built here.
    QByteArray RawSource() const { return m_rawSource; }
    void setRawSource(const QByteArray &raw) { m_rawSource = raw; }

    // A received message read by MimeReader.
    static EmailMessage fromRaw(const QByteArray &raw);

private:
    void addToAddressField(const QString &name, const QString &entry);

    EmailHeaders m_headers;
    QString m_plain;
    QString m_html;
    QString m_enriched;
    QList<EmailAttachment> m_attachments;
    QByteArray m_rawSource;
};

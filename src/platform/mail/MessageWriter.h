// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/mail/EmailMessage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>

// A message ready for an SMTP session.
struct WireMessage
{
    // The whole message, header and body, every line ending CR LF; not
    // dot-stuffed.
    QByteArray content;
    // The bare address of "From"; empty when the message has none that can
    // stand in a MAIL FROM command.
    QString envelopeSender;
    // The bare addresses of "To", "CC" and "BCC", in that order, each once.
    QStringList envelopeRecipients;
    // Addresses of those fields that cannot stand in an SMTP command (blanks,
    // angle brackets, control characters); they are in no envelope list, and
    // the client reports them instead of sending.
    QStringList unusableAddresses;
    // content holds bytes above 127 (a field the writer may not encode, such
    // as an address in UTF-8, or a body declared 8bit): send it with
    // BODY=8BITMIME.
    bool eightBit = false;

    // The DATA payload: content dot-stuffed, ending "CR LF . CR LF". The one
    // place the program dot-stuffs; the SMTP client sends it as it is.
    QByteArray smtpData() const;
};

// Writes messages in the form of RFC 5322 and MIME.
//
// Header: the message's fields in their order, except "BCC" (and
// "Resent-BCC") and fields whose names are not field names; addressing
// fields with non-ASCII display names get UTF-8 encoded words (quoted names
// when needed), other fields with non-ASCII text get encoded words; encoded
// words already present are kept. Lines are folded at blanks to stay within
// 78 characters where the text allows. "Date", "Message-ID" and
// "MIME-Version: 1.0" are added when the message has none.
//
// Body: a message with neither an HTML nor an enriched body nor attachments
// has its plain body as its only body, typed by its own "Content-Type" field
// (text/plain; charset=UTF-8 when it has none) and encoded in the charset
// that field names. It is declared 7bit when it has no
// "Content-Transfer-Encoding" field; a body that is not 7-bit clean is then
// sent quoted-printable and declared so (a multipart body, which cannot be,
// is declared 8bit). Any other message gets a structure built here:
// multipart/alternative of the text bodies, inside multipart/mixed with one
// part per attachment; the message's own Content-Type and
// Content-Transfer-Encoding fields then give way.
namespace MessageWriter {

WireMessage write(const EmailMessage &message);
// The same with a fixed moment for the Date field.
WireMessage write(const EmailMessage &message, const QDateTime &now);

// "Thu, 13 Feb 1969 23:32:54 -0330", whatever the user's locale.
QString rfc5322Date(const QDateTime &moment);
// "<unique@domain>": the domain of the sender address, or "localhost" when
// it has none that may stand there.
QString newMessageId(const QString &senderAddress);

// The field as wire lines ending CR LF, folded at blanks.
QByteArray foldField(const QString &name, const QString &value);
// True for a field name RFC 5322 allows: printable ASCII without ":".
bool isValidFieldName(QStringView name);

// Dot-stuffs CR LF text and ends it with "CR LF . CR LF".
QByteArray dotStuff(QByteArrayView content);

} // namespace MessageWriter

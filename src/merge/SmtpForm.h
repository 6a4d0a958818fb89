// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class EmailMessage;

// The form in which every merged message goes to the SMTP client: a
// multipart/mixed body whose first part is a multipart/alternative of the
// text bodies (quoted-printable, charset utf-8; an empty text/plain part
// when both are empty), followed by one Base64 part
// per attachment, written out as the message's plain body under the
// boundaries "tvxboundary" and "tvxboundaryalt". The message keeps its
// header fields, gains "MIME-Version" and "Content-Type", and loses every
// "Content-Transfer-Encoding"; its attachment list and HTML body end empty.
namespace SmtpForm {

inline constexpr char16_t kOuterBoundary[] = u"tvxboundary";
inline constexpr char16_t kInnerBoundary[] = u"tvxboundaryalt";

void apply(EmailMessage &message);

// The boundary itself, or, when some line of the contents would read as its
// delimiter, the boundary with the first suffix "_1", "_2"... that no line
// reads as.
QString uniqueBoundary(const QString &boundary, const QList<QByteArray> &contents);

} // namespace SmtpForm

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// One mailbox of an address field.
struct Mailbox
{
    QString displayName; // decoded: quotes, escapes and encoded words undone
    QString address;     // the bare address, without angle brackets
    QString source;      // the entry as it stood in the field, trimmed
};

// Address fields as people and programs write them: "Name" <a@b>, Name <a@b>,
// a@b (Name), =?...?= <a@b>, lists separated by commas and groups
// ("Team: a@b, c@d;"). Reading is tolerant: any text gives an answer.
namespace MailAddress {

QList<Mailbox> parseList(QStringView field);
// The address of the first mailbox of the field that has one, else empty.
QString bareAddress(QStringView field);

// The display name as a phrase of RFC 5322: as it is when it is plain words,
// a quoted string (with "\" before every "\" and double quote) when it holds
// other printable ASCII, encoded words when it holds anything else, text
// that would read as an encoded word, or a word too long to fold. The words
// are in the given charset when it holds the whole name, else in UTF-8.
QString quoteDisplayName(const QString &name, const QString &charset = QStringLiteral("UTF-8"));
// quoteDisplayName(name) <address>, or the bare address without a name.
QString formatMailbox(const QString &displayName, const QString &address,
                      const QString &charset = QStringLiteral("UTF-8"));

// The field as it may go on the wire: each mailbox that is already well
// formed ASCII stays as written (encoded words included); a mailbox whose
// display name holds other characters or a word too long to fold, or that
// is quoted in a way a reader would take apart ("Jane "Q" Doe"), is
// rewritten from its display name (encoded in charset where it holds the
// name, as quoteDisplayName says) and address. Fields with groups are left
// as they are.
QString encodeForHeader(const QString &field, const QString &charset = QStringLiteral("UTF-8"));

// An address that can stand in an SMTP command: not empty, no blank, no
// control character, no angle bracket.
bool isValidEnvelopeAddress(const QString &address);

} // namespace MailAddress

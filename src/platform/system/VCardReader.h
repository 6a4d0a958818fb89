// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/text/TaggedText.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Reads contact cards (vCard 2.1, 3.0 and 4.0) from the bytes of a file or
// of a tool's output, for the address-book import. Cards come from other
// programs and other people, so reading never fails and stays linear in the
// input: a line without ":" is skipped, a card without END:VCARD ends at the
// next BEGIN:VCARD or at the end, bytes that fit no encoding become U+FFFD,
// and pictures, sounds and keys are passed over without being decoded.
//
// What is taken of a card: the names (N's family and given names; FN as the
// first name without them), ORG's first component, whether it is a company
// (KIND:org, X-ABShowAs:COMPANY), its e-mail addresses in card order with
// their labels, its CATEGORIES, and, for a group card (KIND:group,
// X-ADDRESSBOOKSERVER-KIND:group), its name (FN) and MEMBER ids.
namespace VCardReader {

struct Email
{
    QString address;
    // "Work", "Home", "Other", or a custom label as written.
    QString label;

    bool operator==(const Email &other) const = default;
};

struct Card
{
    // The card's UID as text; without one, "vcard:" and the hex SHA-1 of
    // the lower-cased N (or FN), ORG and first e-mail, so the same card
    // gets the same id every time it is read.
    QString uid;
    QString firstName;
    QString lastName;
    QString organization;
    // 1 for a company, else 0.
    qint32 flags = 0;
    QList<Email> emails;
    QStringList categories;

    bool isGroup = false;
    // A group card's FN and MEMBER values (as written, "urn:uuid:" and all).
    QString groupName;
    QStringList members;
};

// The bytes of a file or of a tool's output. A byte-order mark, or UTF-16
// without one, is recognised as the program's text-file reader recognises
// it, so a file reads the same here as through that reader.
QList<Card> read(const QByteArray &data);
// A text whose mark that reader has already taken off. Tagged with a UTF-16
// or UTF-32 form, it is read through UTF-8, and so are its values that carry
// no transfer encoding, whatever CHARSET they name; untagged, tagged UTF-8
// or tagged with any other encoding, its bytes are read as they are.
QList<Card> read(const TaggedText &text);

// The display form of a stored label: "work", "WORK" and "_$!<Work>!$_"
// give "Work" (so "Home" and "Other"); an Apple label "_$!<X>!$_" gives X;
// any other label comes back as written, and an empty one as "Other".
QString displayLabel(const QString &label);

} // namespace VCardReader

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// What the SMTP test peer (smtp_peer.py) stored, message by message: its
// envelope, and what Python's email package makes of the message
// (parse_message.py).
struct StoredMessage
{
    QJsonObject envelope;
    QJsonObject parsed;

    // The one envelope recipient.
    QString recipient() const;
    // The decoded value of the first header of that name (letter case
    // ignored), empty when there is none.
    QString header(const QString &name) const;
    // The texts of the parts of the multipart/alternative part that the
    // multipart/mixed message opens with, in order (plain, then HTML).
    QStringList alternativeTexts() const;
};

// The messages stored in the folder, in the order they were received.
QList<StoredMessage> storedMessages(const QString &folder);

// The envelope recipient of each stored message, in the order received,
// without parsing the messages.
QStringList storedRecipients(const QString &folder);

// The recipients of the stored messages; the first one that received two
// messages goes into repeated, which stays empty when none did.
QSet<QString> recipientsOf(const QList<StoredMessage> &stored, QString &repeated);

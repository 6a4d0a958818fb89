// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/MailboxRule.h"
#include "platform/mail/EmailMessage.h"

#include <QSet>
#include <QString>

#include <memory>

class MailboxMessage;
using MailboxMessageRef = std::shared_ptr<MailboxMessage>;

// One message the mailbox check downloaded: the message, the address found in
// it and its type. It is the row tag of the message's row in the server
// message list and lives as long as that row.
class MailboxMessage
{
public:
    enum Type : qint32 { Unknown = 0, Bounce = 1, Unsubscribe = 2 };

    // The message as the POP3 client read it; shared with nobody else.
    std::shared_ptr<EmailMessage> OriginalMessage;
    // In lower case; empty when none was found.
    QString FoundEMail;
    // Written only by AssignType.
    qint32 MessageType = Unknown;
    // The number the server listed the message under. Rows can be dragged
    // into another order, so a deleted message's row is found by it.
    qint32 MessageNumber = 0;

    // Sorts the message by the bounce rules, then the unsubscribe rules, of
    // the local preferences, read afresh on every call; the first rule that
    // matches decides. A delivery report that fails none of its recipients
    // (a delay notice, a notice of delivery) leaves the message Unknown
    // whatever the rules say. Never reads FoundEMail.
    void AssignType();

    // Sets FoundEMail. A bounce carrying a delivery report takes the first
    // recipient the report says failed, by its original address when the
    // report gives one; an unsubscribe request sent from an address of the
    // current list (listAddresses, in lower case) takes that sender.
    // Otherwise, or when these give nothing (a report that fails a recipient
    // it names by no address we can use), the first address found in the
    // plain body, else the HTML body, else the sender, else the enriched
    // body. Call it after AssignType.
    void FindAddress(const QSet<QString> &listAddresses);

    // Drops what only classification needed: the attachments, which in a
    // bounce often hold the whole original mailing. The viewer needs only the
    // raw source.
    void ReleaseParts();

    // What the message viewer shows: the raw source as received, read as
    // UTF-8 when it is valid UTF-8, else as Latin-1, which reads any byte.
    QString RawSourceText() const;

    // "Bounce", "Unsubscribe" or "Unknown".
    static QString typeWord(qint32 type);
    // Whether the rule finds its text in the message. A rule with an empty
    // Find matches nothing: the rule editor stores such a rule the moment a
    // rule is added, and it must not turn every message into a bounce that
    // the removal options then delete.
    static bool ruleMatches(const MailboxRule &rule, const EmailMessage &message);
};

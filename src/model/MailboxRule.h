// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// One rule of the mailbox scans that flag bounced messages and unsubscribe
// requests.
struct MailboxRule
{
    // The text looked for.
    QString Find;
    // Where it is looked for: "Sender" (the sender's address), "Subject", or
    // "Body" (the message bodies; also what any other word means).
    QString Where;

    bool operator==(const MailboxRule &other) const = default;
};

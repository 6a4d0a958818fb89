// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/QMAddressList.h"

#include <QSet>
#include <QStringList>

// What the Flag buttons of the two returned-mail sheets do to the records of
// the current address list. A record's EMailAddress is split at every ";"
// and its parts are taken as typed, blanks included; letter case is ignored.
// An empty part never matches, nor does an empty found address: a record
// with no address or a trailing ";" is never flagged by a message in which
// no address was found.
namespace RecordFlagging {

// Every non-empty address part of the list's records, in lower case: what a
// mailbox check takes as the addresses of the list.
QSet<QString> existingAddresses(const QMAddressList &list);

// The mailbox sheet: a record with a part among the bounce addresses becomes
// "Bounced", else one among the unsubscribe addresses "Unsubscribe"; every
// part is looked at, so the last part that matches decides. True when any
// part matched, even when the status was already set.
bool flagMailboxResults(QMAddressList &list, const QStringList &bounceAddresses,
                        const QStringList &unsubscribeAddresses);

// The file sheet: a record with a part among the found addresses becomes
// "Bounced" when markBounced is set, else "Unsubscribe"; the first part that
// matches ends the record. True when any record matched.
bool flagFoundAddresses(QMAddressList &list, const QStringList &foundAddresses, bool markBounced);

} // namespace RecordFlagging

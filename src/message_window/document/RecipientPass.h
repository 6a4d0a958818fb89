// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/QMAddressList.h"

#include <QString>

#include <optional>

// Which records of the recipient list a delivery mails. The choice is kept on
// the records themselves (ChosenForMailing), where the delivery reads it.
namespace RecipientPass {

struct Result
{
    // Records chosen, when every address tested was valid.
    qsizetype chosen = 0;
    // The first address part the address pattern rejected (it may be
    // empty); the pass stopped at its record.
    std::optional<QString> invalidAddress;
};

// Walks the records in stored order: clears both mailing flags, skips a
// record without an address or, with the filter on, whose status is not the
// filter text (letter case ignored, nothing trimmed), then tests every
// ";"-separated part of its address (not trimmed, empty parts kept) and
// chooses the record when all pass. Stops at the first invalid part, leaving
// the records after it untouched.
Result chooseRecipients(QMAddressList &list, bool statusFilterEnabled, const QString &statusFilter);

// Unchooses every record whose position (its index, counted from 0 over all
// records) is before first or after last; marks nothing.
void applyPositionRange(QMAddressList &list, qint64 first, qint64 last);

// True when some record has an address; the addresses are not tested.
bool hasSenderAddress(const QMAddressList &list);

} // namespace RecipientPass

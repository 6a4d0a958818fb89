// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message_window/document/DeliverySnapshot.h"

#include <QString>

#include <optional>

// Why a delivery cannot start: a header sentence and an explanation (a
// fixed sentence, or the address that failed, which may be empty).
struct DeliveryFailure
{
    QString header;
    QString explanation;
    // The message box's text: the header, a blank line, the explanation.
    QString text() const { return header + QStringLiteral("\n\n") + explanation; }
};

// The outcome of the checks: the first failure, or the two lists the
// delivery uses, with the recipients to mail marked on the recipient list.
struct DeliveryPlan
{
    std::optional<DeliveryFailure> failure;
    QMAddressListRef recipientList;
    QMAddressListRef senderList;
    bool ok() const { return !failure; }
};

namespace DeliveryValidation {

// Checks a mailing before its delivery, in a fixed order, and stops at the
// first failure: the content; the Bcc, Cc, Reply-To, Return-Path and
// Return-Receipt addresses; the custom headers; the recipient and sender
// lists; the recipients (the recipient pass, which marks the records to
// mail); a sender with an address; the position range, applied to the
// marks; the attachments; the SMTP server and port.
//
// Nothing before the recipient pass changes a record. A failure after it
// leaves the marks as far as the checks got; the next check computes them
// afresh, and nothing but the delivery reads them.
DeliveryPlan checkDelivery(const DeliverySnapshot &snapshot);

} // namespace DeliveryValidation

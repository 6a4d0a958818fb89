// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/mail/EmailMessage.h"

#include <QString>

// The machine-readable part of a bounce (a delivery status notification,
// RFC 3464 and its international form, RFC 6533), which the MIME reader
// hands over as an attachment of type message/delivery-status or
// message/global-delivery-status.
namespace DeliveryReport {

// The recipient the report says the message failed for: the first
// Final-Recipient of address type rfc822, else the first Original-Recipient,
// over every report part in order. The address is given as written, without
// surrounding blanks or angle brackets; empty when the message carries no
// report or the report names nobody.
QString failedRecipient(const EmailMessage &message);

} // namespace DeliveryReport

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/mail/EmailMessage.h"

#include <QString>

// The machine-readable part of a bounce (a delivery status notification,
// RFC 3464 and its international form, RFC 6533), which the MIME reader
// hands over as an attachment of type message/delivery-status or
// message/global-delivery-status. After its fields about the message, a
// report holds one group of fields per recipient, each with the Action taken
// for it: only "failed" says the message will never reach that recipient;
// "delayed", "delivered", "relayed" and "expanded" are news, not a bounce.
namespace DeliveryReport {

// The address the list knows the first recipient the message failed for
// by, over every report part in order: its Original-Recipient (the address
// as the mailing named it, before any forwarding), else its
// Final-Recipient; each only of address type rfc822 or utf-8, and only
// where it could stand in an envelope (no blank, control character or angle
// bracket inside). The address is given as written, without surrounding
// blanks or angle brackets; empty when the message carries no report or no
// recipient failed, or when none it failed is named by an address we can
// use.
QString failedRecipient(const EmailMessage &message);

// True when the message carries a report that tells of recipients but fails
// none of them: a delay notice, or a notice of delivery or relay. Such a
// message is no bounce, whatever its sender and subject say. A recipient
// fails by its Action, "failed"; where that is none of the five words, by
// a Status of 5.x.x. A group of fields that names no recipient but gives
// an Action or a Status tells of one all the same.
bool reportsNoFailure(const EmailMessage &message);

} // namespace DeliveryReport

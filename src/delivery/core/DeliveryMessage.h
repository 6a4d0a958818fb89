// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/mail/QMEMailMessage.h"

#include <memory>
#include <utility>

// A message of a delivery run: the merged message, with which of its
// record's addresses it goes to, so that an address the server accepted is
// never sent to again from the same sheet.
class DeliveryMessage : public QMEMailMessage
{
public:
    DeliveryMessage(QMEMailMessage message, qint32 addressPart)
        : QMEMailMessage(std::move(message))
        , AddressPart(addressPart)
    {
    }

    // The index of the address among the record's addresses split at ";".
    qint32 AddressPart = 0;
    // What the message holds in memory once shaped, for the run's bound on
    // the messages it keeps ahead of the server.
    qint64 MemoryBytes = 0;
};

using DeliveryMessagePtr = std::shared_ptr<DeliveryMessage>;

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/FieldValueMap.h"

#include <QString>

#include <memory>

class QMAddressList;
class QMContactEntry;
// Records are shared: a list owns its records, and the record tables, the
// record editor, the merge engine and the delivery hold further references.
using QMContactEntryRef = std::shared_ptr<QMContactEntry>;

// One recipient or sender record of an address list.
class QMContactEntry
{
public:
    // A new record for the list, not added to it: status "Ready" and an empty
    // value under each of the list's field names, in their order.
    explicit QMContactEntry(const QMAddressList &list);

    QString FirstName;
    QString LastName;
    QString CompanyName;
    // One address, or several separated by ";".
    QString EMailAddress;
    // One value per field name of the owning list. Read with the empty text
    // as fallback: a missing name reads as empty.
    FieldValueMap ExtraFieldValues;
    // Given by the list when the record joins it; 0 until then. Not stored.
    qint32 UniqueID = 0;
    // Free text from the record status words ("Ready", "Sent", "Bounced"...).
    QString Status;
    // The address-book person the record was imported from; empty otherwise.
    QString AddressBookUUID;

    // Working state of one delivery run; never stored.
    bool ChosenForMailing = false;
    bool HasAttemptedDelivery = false;
    bool HasSetStatusThisMailing = false;

    // The display name alone (see Engine::ParseMessageAddress), never the
    // form with the address in angle brackets.
    QString GetFullName() const;
    // An independent copy, for the record editor. HasSetStatusThisMailing is
    // not copied: the copy has it false.
    QMContactEntryRef DuplicateMe() const;

private:
    QMContactEntry();
};

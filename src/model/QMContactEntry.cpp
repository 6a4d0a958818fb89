// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/QMContactEntry.h"

#include "model/MailAddresses.h"
#include "model/QMAddressList.h"

namespace {
// The status every new record starts with, made once for all records.
const QString kReady = QStringLiteral("Ready");
}

// Sets only Status: ExtraFieldValues stays empty, so a record made this way has no field names
// until they are assigned, as DuplicateMe does.
QMContactEntry::QMContactEntry()
    : Status(kReady)
{
}

QMContactEntry::QMContactEntry(const QMAddressList &list)
    : QMContactEntry()
{
    // Records made for the same list while its field names are unchanged share that list's one
    // index.
    ExtraFieldValues = FieldValueMap(list.fieldNameIndex());
}

QString QMContactEntry::GetFullName() const
{
    // nameOnly is true, and the company-name preferences are read afresh on each call.
    return Engine::ParseMessageAddress(EMailAddress, FirstName, LastName, CompanyName, true);
}

QMContactEntryRef QMContactEntry::DuplicateMe() const
{
    // Uses the private constructor, so no list or index is needed; the field values are copied
    // below with their index.
    QMContactEntryRef copy(new QMContactEntry());
    copy->AddressBookUUID = AddressBookUUID;
    copy->CompanyName = CompanyName;
    copy->EMailAddress = EMailAddress;
    copy->FirstName = FirstName;
    copy->LastName = LastName;
    copy->Status = Status;
    // The copy keeps the id, so it can be matched back to its original.
    copy->UniqueID = UniqueID;
    copy->ExtraFieldValues = ExtraFieldValues;
    copy->ChosenForMailing = ChosenForMailing;
    copy->HasAttemptedDelivery = HasAttemptedDelivery;
    return copy;
}

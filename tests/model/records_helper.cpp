// SPDX-License-Identifier: GPL-3.0-or-later
#include "records_helper.h"

QMContactEntryRef makeContact(const QMAddressList &list, const QString &first, const QString &last,
                              const QString &company, const QString &address, const QString &status,
                              const FieldValues &values)
{
    auto record = std::make_shared<QMContactEntry>(list);
    record->FirstName = first;
    record->LastName = last;
    record->CompanyName = company;
    record->EMailAddress = address;
    record->Status = status;
    // The record is made from the list, so it starts with each of the list's field names holding
    // an empty value. The loop then inserts each pair: a name the list already has gets the given
    // value, and a name the list lacks is added after the list's names.
    for (const auto &[name, value] : values)
        record->ExtraFieldValues.insert(name, value);
    return record;
}

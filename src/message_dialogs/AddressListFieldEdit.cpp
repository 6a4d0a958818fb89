// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_dialogs/AddressListFieldEdit.h"

namespace AddressListFieldEdit {

// Sources are worked out once for all fields, then each record's custom values are replaced by a
// fresh map built from them, so a field absent from newNames has no entry afterwards and its
// values are gone.
void apply(QMAddressList &list, const QString &newName, const QStringList &newNames,
           const QStringList &originalNames)
{
    // Where each new field takes its values from; empty: nowhere.
    QStringList sources;
    sources.reserve(newNames.size());
    for (qsizetype i = 0; i < newNames.size(); ++i) {
        // value() gives an empty string past the end of originalNames, so a missing entry counts
        // as an added field. Example: renaming "Phone" to "Mobile" and adding "Phone" gives the
        // sources "Phone" and empty, so "Mobile" keeps the numbers and the new "Phone" starts
        // empty.
        const QString original = originalNames.value(i);
        if (!original.isEmpty())
            sources.append(original);
        else if (!originalNames.contains(newNames.at(i)))
            sources.append(newNames.at(i));
        else
            sources.append(QString());
    }
    for (const QMContactEntryRef &record : list.Records) {
        FieldValueMap values;
        for (qsizetype i = 0; i < newNames.size(); ++i) {
            const QString &source = sources.at(i);
            values.insert(newNames.at(i), source.isEmpty() ? QString() : record->ExtraFieldValues.value(source));
        }
        record->ExtraFieldValues = values;
    }
    list.Name = newName;
    list.ExtraFieldNames = newNames;
}

} // namespace AddressListFieldEdit

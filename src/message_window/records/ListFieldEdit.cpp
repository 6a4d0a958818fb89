// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_window/records/ListFieldEdit.h"

namespace ListFieldEdit {

void apply(QMAddressList &list, const QString &newName, const QStringList &newNames,
           const QStringList &originalNames)
{
    list.Name = newName;
    list.ExtraFieldNames = newNames;
    // One index for every record, and for the records the list makes later.
    const FieldNameIndex index = list.fieldNameIndex();
    const qsizetype fieldCount = index.size();

    // Where each new field finds its value in an old record: resolved once
    // per index the old records share.
    FieldNameIndex seen;
    bool haveSeen = false;
    QList<qsizetype> sources;
    for (const QMContactEntryRef &record : std::as_const(list.Records)) {
        const FieldValueMap &old = record->ExtraFieldValues;
        if (!haveSeen || !old.nameIndex().isSharedWith(seen)) {
            seen = old.nameIndex();
            haveSeen = true;
            sources.clear();
            for (qsizetype field = 0; field < fieldCount; ++field) {
                const QString original = originalNames.value(newNames.indexOf(index.nameAt(field)));
                sources.append(original.isEmpty() ? -1 : old.indexOf(original));
            }
        }
        QList<QString> values;
        values.reserve(fieldCount);
        for (qsizetype field = 0; field < fieldCount; ++field) {
            const qsizetype source = sources.at(field);
            values.append(source < 0 ? QString() : old.valueAt(source));
        }
        record->ExtraFieldValues = FieldValueMap(index, std::move(values));
    }
}

} // namespace ListFieldEdit

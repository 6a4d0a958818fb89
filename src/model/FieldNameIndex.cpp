// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/FieldNameIndex.h"

FieldNameIndex::FieldNameIndex()
{
    // Every index without names shares one, so a record without custom
    // fields costs no allocation for them.
    static const QSharedDataPointer<Data> empty(new Data);
    d = empty;
}

FieldNameIndex::FieldNameIndex(const QStringList &names)
    : d(new Data)
{
    d->names.reserve(names.size());
    d->positions.reserve(names.size());
    for (const QString &name : names)
        append(name);
}

qsizetype FieldNameIndex::append(const QString &name)
{
    const qsizetype existing = indexOf(name);
    if (existing >= 0)
        return existing;
    const qsizetype position = d->names.size();
    d->positions.insert(name, position);
    d->names.append(name);
    return position;
}

void FieldNameIndex::removeAt(qsizetype index)
{
    d->positions.remove(d->names.at(index));
    d->names.removeAt(index);
    for (qsizetype i = index; i < d->names.size(); ++i)
        d->positions[d->names.at(i)] = i;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <utility>

// The identifier rules shared by the records of address lists and the values
// of variable lists (valid while a document is open, dealt afresh on every
// load), and the lookup of the user's server accounts by id. Identifiers
// are never stored.
namespace RecordIds {

// The largest identifier plus 1, counted from a running largest of 0: at
// least 1, and identifiers of 0 or below never lower it. Nothing is
// reserved: the caller gives the number to a record and appends the record
// before it asks again.
template<typename Ref>
qint32 next(const QList<Ref> &records)
{
    qint32 largest = 0;
    for (const Ref &record : records)
        largest = std::max(largest, record->UniqueID);
    return largest + 1;
}

// The index of the first record carrying the identifier, -1 when none does.
template<typename Ref>
qint32 positionOf(const QList<Ref> &records, qint32 uid)
{
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (records.at(i)->UniqueID == uid)
            return qint32(i);
    }
    return -1;
}

// Appends the records, giving each the identifier next() would give it were
// they appended one by one, in a single pass: an import of many thousands of
// records must not rescan the list for every record. Records held by no one
// else are moved rather than copied, and an empty list simply takes them
// over.
//
// Records their maker numbered already, from numberedFrom on in order, keep
// their identifiers when next() still gives numberedFrom, which spares a
// pass over records that are no longer in the processor's cache; with 0, or
// once the list has changed, they are numbered anew.
template<typename Ref>
void appendWithNewIds(QList<Ref> &records, QList<Ref> added, qint32 numberedFrom = 0)
{
    if (qint32 id = next(records); id != numberedFrom) {
        for (const Ref &record : std::as_const(added))
            record->UniqueID = id++;
    }
    if (records.isEmpty()) {
        records = std::move(added);
        return;
    }
    records.reserve(records.size() + added.size());
    if (added.isDetached()) {
        for (Ref &record : added)
            records.append(std::move(record));
    } else {
        records.append(added);
    }
}

} // namespace RecordIds

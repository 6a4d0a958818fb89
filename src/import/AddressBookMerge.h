// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/QMAddressList.h"

#include <QList>
#include <QSet>
#include <QString>

// How the contacts an address-book import made reach the current list, on
// the main thread once the worker has ended. Address-book ids compare
// exactly; an entry without one is dropped.
namespace AddressBookMerge {

struct Result
{
    qsizetype appended = 0;
    qsizetype updated = 0;
    // The address-book id of every entry merged.
    QSet<QString> seen;
};

// Normal mode appends every entry, duplicates included, with the ids after
// the list's largest. Update-only mode adds nothing: an entry whose id a
// record of the list carries (the later record, when two do) gives that
// record its names and address, and the record keeps everything else of its
// own: status, custom values, company, mailing flags, id and place. So an
// unsubscribed record stays unsubscribed and is not mailed again.
Result merge(QMAddressList &list, const QList<QMContactEntryRef> &imported, bool updateOnly);

// Whether the erase runs at all: only after update-only with the erase box
// checked, and never after a run that was stopped or failed, whose seen set
// does not cover the contacts it never reached.
bool eraseApplies(bool updateOnly, bool erase, bool stopped, const QString &errorMessage);
// How many records the erase would remove: those without an address-book
// id, and those whose id was not seen.
qsizetype eraseCount(const QMAddressList &list, const QSet<QString> &seen);
// The question asked before the erase ("&Delete" or "Cancel").
QString eraseQuestion(qsizetype count);
// Removes those records, keeping the others in their order.
void erase(QMAddressList &list, const QSet<QString> &seen);

} // namespace AddressBookMerge

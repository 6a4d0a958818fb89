// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/AddressBookMerge.h"

#include <QHash>

#include <utility>

namespace AddressBookMerge {

namespace {

bool isErased(const QMContactEntry &record, const QSet<QString> &seen)
{
    // With seen {"a"}, a record with id "a" stays, while "b" and a record without an id are both
    // erased.
    return record.AddressBookUUID.isEmpty() || !seen.contains(record.AddressBookUUID);
}

} // namespace

Result merge(QMAddressList &list, const QList<QMContactEntryRef> &imported, bool updateOnly)
{
    Result result;
    if (!updateOnly) {
        QList<QMContactEntryRef> appended;
        // Normal mode: entries without an id are skipped, the rest appended in one call, and every
        // appended id is recorded as seen.
        for (const QMContactEntryRef &entry : imported) {
            if (entry->AddressBookUUID.isEmpty())
                continue;
            appended.append(entry);
            result.seen.insert(entry->AddressBookUUID);
        }
        list.appendNewRecords(appended);
        result.appended = appended.size();
        return result;
    }

    // The last record of each id, built before anything changes; nothing is
    // added or removed below, so the positions stay true.
    QHash<QString, qsizetype> positions;
    for (qsizetype p = 0; p < list.Records.size(); ++p) {
        const QString &id = list.Records.at(p)->AddressBookUUID;
        // Records without an id are never indexed, so no entry can update them.
        if (!id.isEmpty())
            positions.insert(id, p);
    }
    // Every update is found before the first is made, so that memory
    // running out on the way leaves the list as it was.
    using Update = std::pair<QMContactEntry *, const QMContactEntry *>;
    QList<Update> updates;
    // Entries whose id no record carries are skipped and left out of seen. Two entries with the
    // same id both queue updates of one record: the later one's values win, and updated counts
    // two.
    for (const QMContactEntryRef &entry : imported) {
        if (entry->AddressBookUUID.isEmpty())
            continue;
        const auto found = positions.constFind(entry->AddressBookUUID);
        if (found == positions.cend())
            continue;
        updates.append(Update(list.Records.at(*found).get(), entry.get()));
        result.seen.insert(entry->AddressBookUUID);
    }
    // Only the names and the address are copied.
    for (const auto &[record, entry] : std::as_const(updates)) {
        record->FirstName = entry->FirstName;
        record->LastName = entry->LastName;
        record->EMailAddress = entry->EMailAddress;
    }
    result.updated = updates.size();
    return result;
}

bool eraseApplies(bool updateOnly, bool erase, bool stopped, const QString &errorMessage)
{
    // All four must hold; for example, update-only with the box checked but stopped partway gives
    // false.
    return updateOnly && erase && !stopped && errorMessage.isEmpty();
}

qsizetype eraseCount(const QMAddressList &list, const QSet<QString> &seen)
{
    qsizetype count = 0;
    for (const QMContactEntryRef &record : list.Records) {
        if (isErased(*record, seen))
            ++count;
    }
    return count;
}

QString eraseQuestion(qsizetype count)
{
    const QString first = count == 1
        ? QStringLiteral("Erase 1 contact that does not exist in the Address Book?")
        : QStringLiteral("Erase %1 contacts that do not exist in the Address Book?").arg(count);
    return first + QStringLiteral("\n\nThis action cannot be undone.");
}

void erase(QMAddressList &list, const QSet<QString> &seen)
{
    list.Records.removeIf([&seen](const QMContactEntryRef &record) { return isErased(*record, seen); });
}

} // namespace AddressBookMerge

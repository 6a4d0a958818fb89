// SPDX-License-Identifier: GPL-3.0-or-later
#include "flagging/RecordFlagging.h"

namespace RecordFlagging {

namespace {

// Lower-cases each address and drops empty ones, so an empty found address, as a message with no
// address gives, never meets an empty part; entries differing only in case become one.
QSet<QString> lowerSet(const QStringList &addresses)
{
    QSet<QString> set;
    for (const QString &address : addresses) {
        if (!address.isEmpty())
            set.insert(address.toLower());
    }
    return set;
}

} // namespace

// Lower-cased because FindAddress looks a lower-cased sender up in this set.
QSet<QString> existingAddresses(const QMAddressList &list)
{
    QSet<QString> set;
    for (const QMContactEntryRef &record : list.Records) {
        for (const QString &part : record->EMailAddress.split(u';')) {
            if (!part.isEmpty())
                set.insert(part.toLower());
        }
    }
    return set;
}

bool flagMailboxResults(QMAddressList &list, const QStringList &bounceAddresses,
                        const QStringList &unsubscribeAddresses)
{
    const QSet<QString> bounces = lowerSet(bounceAddresses);
    const QSet<QString> unsubscribes = lowerSet(unsubscribeAddresses);
    // With nothing to flag, no record is visited and false comes back.
    if (bounces.isEmpty() && unsubscribes.isEmpty())
        return false;
    bool changed = false;
    for (const QMContactEntryRef &record : std::as_const(list.Records)) {
        for (const QString &part : record->EMailAddress.split(u';')) {
            if (part.isEmpty())
                continue;
            const QString address = part.toLower();
            if (bounces.contains(address)) {
                record->Status = QStringLiteral("Bounced");
                changed = true;
            } else if (unsubscribes.contains(address)) {
                record->Status = QStringLiteral("Unsubscribe");
                changed = true;
            }
        }
    }
    return changed;
}

bool flagFoundAddresses(QMAddressList &list, const QStringList &foundAddresses, bool markBounced)
{
    const QSet<QString> found = lowerSet(foundAddresses);
    if (found.isEmpty())
        return false;
    const QString status = markBounced ? QStringLiteral("Bounced") : QStringLiteral("Unsubscribe");
    bool changed = false;
    for (const QMContactEntryRef &record : std::as_const(list.Records)) {
        for (const QString &part : record->EMailAddress.split(u';')) {
            if (!part.isEmpty() && found.contains(part.toLower())) {
                record->Status = status;
                changed = true;
                // The first matching part is enough, since later parts could only set the same
                // status again.
                break;
            }
        }
    }
    return changed;
}

} // namespace RecordFlagging

// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_window/document/RecipientPass.h"

#include "model/MailAddresses.h"

namespace RecipientPass {

Result chooseRecipients(QMAddressList &list, bool statusFilterEnabled, const QString &statusFilter)
{
    Result result;
    for (const QMContactEntryRef &record : list.Records) {
        // The flags are cleared even on records that are then skipped, so no earlier choice
        // survives on them.
        record->ChosenForMailing = false;
        record->HasAttemptedDelivery = false;
        if (record->EMailAddress.isEmpty())
            continue;
        if (statusFilterEnabled && record->Status.compare(statusFilter, Qt::CaseInsensitive) != 0)
            continue;
        // For example, "a@x;;b@y" tests three parts, the middle one empty.
        for (const QStringView part : QStringView(record->EMailAddress).split(QLatin1Char(';'))) {
            if (!Engine::HasEMailAddress(part.toString())) {
                result.invalidAddress = part.toString();
                // result.chosen keeps the count reached so far; invalidAddress tells the caller
                // the pass stopped.
                return result;
            }
        }
        record->ChosenForMailing = true;
        ++result.chosen;
    }
    return result;
}

void applyPositionRange(QMAddressList &list, qint64 first, qint64 last)
{
    for (qsizetype position = 0; position < list.Records.size(); ++position) {
        // For example, with first 2 and last 4 on six records, positions 0, 1 and 5 are unchosen.
        if (position < first || position > last)
            list.Records.at(position)->ChosenForMailing = false;
    }
}

bool hasSenderAddress(const QMAddressList &list)
{
    for (const QMContactEntryRef &record : list.Records) {
        if (!record->EMailAddress.isEmpty())
            return true;
    }
    return false;
}

} // namespace RecipientPass

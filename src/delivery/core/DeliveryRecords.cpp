// SPDX-License-Identifier: GPL-3.0-or-later
#include "delivery/core/DeliveryRecords.h"

#include "delivery/core/DeliveryLog.h"
#include "delivery/core/DeliveryMessage.h"
#include "delivery/core/DeliveryWords.h"

namespace {

// A record counts as done only if its bit array has exactly one bit per address and all are set:
// with 3 addresses, three set bits pass, while an empty array for an unknown id fails.
bool everyPartSet(const QBitArray &bits, qsizetype parts)
{
    return bits.size() == parts && bits.count(true) == parts;
}

} // namespace

DeliveryRecords::DeliveryRecords(QMAddressListRef recipients)
    : m_list(std::move(recipients))
{
}

qint64 DeliveryRecords::prepareRun()
{
    // The map is rebuilt at each run so it matches the list as it stands now, while m_accepted
    // survives to carry accepted addresses across runs.
    m_byUid.clear();
    m_byUid.reserve(m_list->Records.size());
    m_failed.clear();
    m_awaiting.clear();
    m_unanswered.clear();
    qint64 toSend = 0;
    const QList<QMContactEntryRef> &records = m_list->Records;
    for (qsizetype index = 0; index < records.size(); ++index) {
        const QMContactEntryRef &record = records.at(index);
        // The first record with an id is the one a lookup by id finds.
        if (!m_byUid.contains(record->UniqueID))
            m_byUid.insert(record->UniqueID, {record.get(), index});
        if (!record->ChosenForMailing)
            continue;
        // The address field holds parts split by ';', so "a;b;c" gives 3 parts and an empty field
        // still counts as 1.
        const qsizetype parts = record->EMailAddress.count(QLatin1Char(';')) + 1;
        // A finished record gets both flags set so later sets skip it and it keeps its word; an
        // unfinished one has them cleared and is counted for sending.
        const bool done = everyPartSet(m_accepted.value(record->UniqueID), parts);
        record->HasAttemptedDelivery = done;
        record->HasSetStatusThisMailing = done;
        if (!done)
            ++toSend;
    }
    return toSend;
}

qint64 DeliveryRecords::chosenCount() const
{
    return std::count_if(m_list->Records.cbegin(), m_list->Records.cend(),
                         [](const QMContactEntryRef &record) { return record->ChosenForMailing; });
}

QMContactEntry *DeliveryRecords::find(qint32 uid) const
{
    // An unknown id yields a default Place, whose record is null.
    return m_byUid.value(uid).record;
}

DeliveryRecords::Place DeliveryRecords::placeOf(const EmailMessage &message) const
{
    // Only a QMEMailMessage carries its parent record's id; any other message type maps to no
    // record.
    const auto *built = dynamic_cast<const QMEMailMessage *>(&message);
    return built ? m_byUid.value(built->ParentRecordUID()) : Place();
}

QMContactEntry *DeliveryRecords::recordOf(const EmailMessage &message) const
{
    return placeOf(message).record;
}

bool DeliveryRecords::accepted(const EmailMessage &message)
{
    const Place place = placeOf(message);
    QMContactEntry *record = place.record;
    if (!record)
        return false;
    m_awaiting.remove(record->UniqueID);
    // m_failed is cleared only by prepareRun, so any failure earlier in this mailing keeps its
    // word over "Sent".
    if (!m_failed.contains(record->UniqueID))
        record->Status = DeliveryWords::kSent;
    record->HasSetStatusThisMailing = true;
    journal(place);
    if (const auto *delivered = dynamic_cast<const DeliveryMessage *>(&message)) {
        // The array grows to the current address count without losing earlier bits; a part number
        // outside 0..parts-1 marks nothing.
        QBitArray &bits = m_accepted[record->UniqueID];
        const qsizetype parts = record->EMailAddress.count(QLatin1Char(';')) + 1;
        if (bits.size() < parts)
            bits.resize(parts);
        if (delivered->AddressPart >= 0 && delivered->AddressPart < parts)
            bits.setBit(delivered->AddressPart);
    }
    return true;
}

bool DeliveryRecords::failed(const EmailMessage &message, const QString &word)
{
    const Place place = placeOf(message);
    QMContactEntry *record = place.record;
    if (!record)
        return false;
    // A message still awaiting its answer when it fails moves to m_unanswered, so every later
    // journal entry for the record keeps the flag and its To.
    if (const auto awaiting = m_awaiting.constFind(record->UniqueID); awaiting != m_awaiting.cend()) {
        m_unanswered.insert(record->UniqueID, *awaiting);
        m_awaiting.erase(awaiting);
    }
    record->Status = word;
    record->HasSetStatusThisMailing = true;
    m_failed.insert(record->UniqueID);
    journal(place);
    return true;
}

void DeliveryRecords::dataGoingOut(const EmailMessage &message)
{
    // Awaiting messages are tracked only while a journal is attached.
    if (!m_journal)
        return;
    const Place place = placeOf(message);
    if (!place.record)
        return;
    const QString shownTo = DeliveryLog::displayedTo(message.ToAddress());
    m_awaiting.insert(place.record->UniqueID, shownTo);
    DeliveryJournal::Entry entry = entryOf(place);
    // Until an answer comes, the journal holds the connection-error word the record would get if
    // none arrives.
    entry.word = DeliveryWords::kConnectionError;
    entry.unanswered = true;
    entry.to = shownTo;
    m_journal->append(entry);
}

void DeliveryRecords::answered(const EmailMessage &message)
{
    if (const QMContactEntry *record = recordOf(message))
        m_awaiting.remove(record->UniqueID);
}

void DeliveryRecords::journalTo(DeliveryJournal::Writer *journal, qint32 listNumber)
{
    m_journal = journal;
    m_journalListNumber = listNumber;
    if (!m_journal)
        return;
    const QList<QMContactEntryRef> &records = m_list->Records;
    for (qsizetype index = 0; index < records.size(); ++index) {
        QMContactEntry *record = records.at(index).get();
        // Records already finished by prepareRun carry words from an earlier run; they are written
        // to the new journal at once.
        if (record->ChosenForMailing && record->HasSetStatusThisMailing)
            this->journal({record, index});
    }
}

DeliveryJournal::Entry DeliveryRecords::entryOf(const Place &place) const
{
    return {m_journalListNumber, m_list->Name, place.index, place.record->EMailAddress, place.record->Status};
}

void DeliveryRecords::journal(const Place &place)
{
    if (!m_journal)
        return;
    DeliveryJournal::Entry entry = entryOf(place);
    // Whatever word comes later, the message that went unanswered may have
    // reached its recipient.
    if (const auto unanswered = m_unanswered.constFind(place.record->UniqueID); unanswered != m_unanswered.cend()) {
        entry.unanswered = true;
        entry.to = *unanswered;
    }
    m_journal->append(entry);
}

void DeliveryRecords::giveUnsetWord(const QString &word)
{
    // HasSetStatusThisMailing is left unset, so these records still count as having no word of
    // this mailing.
    for (const QMContactEntryRef &record : std::as_const(m_list->Records)) {
        if (record->ChosenForMailing && !record->HasSetStatusThisMailing)
            record->Status = word;
    }
}

qint64 DeliveryRecords::expectedMessages(qsizetype first, qint32 limit) const
{
    qint64 messages = 0;
    qint32 taken = 0;
    const QList<QMContactEntryRef> &records = m_list->Records;
    // A negative first starts at 0, and limit counts records taken, not messages.
    for (qsizetype index = std::max<qsizetype>(first, 0); index < records.size() && taken < limit; ++index) {
        const QMContactEntry &record = *records.at(index);
        if (!record.ChosenForMailing || record.HasAttemptedDelivery)
            continue;
        ++taken;
        const qsizetype parts = record.EMailAddress.count(QLatin1Char(';')) + 1;
        const QBitArray bits = m_accepted.value(record.UniqueID);
        // Accepted parts are subtracted but capped at the part count: 3 addresses with 1 accepted
        // give 2 messages, and more set bits than addresses give 0.
        messages += parts - std::min<qsizetype>(bits.count(true), parts);
    }
    return messages;
}

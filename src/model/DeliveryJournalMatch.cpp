// SPDX-License-Identifier: GPL-3.0-or-later
// How a journal's words find the records of the document as the window has
// it: the runs named them by list and place as they saw them, and the lists
// may have been renamed, and records added or taken away, since.
#include "model/DeliveryJournal.h"

#include <QHash>
#include <QMultiHash>
#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <tuple>

namespace DeliveryJournal {

namespace {

// The entry's list, and whether it was found by its number alone.
std::pair<QMAddressListRef, bool> listOf(const Entry &entry, const QList<QMAddressListRef> &lists)
{
    const qsizetype position = qsizetype(entry.listNumber) - 1;
    const QMAddressListRef numbered = position >= 0 && position < lists.size() ? lists.at(position) : nullptr;
    if (numbered && numbered->Name == entry.listName)
        return {numbered, false};
    const auto named = std::find_if(lists.cbegin(), lists.cend(),
                                    [&entry](const QMAddressListRef &list) { return list->Name == entry.listName; });
    if (named != lists.cend())
        return {*named, false};
    // Renamed in the window after the last save: the run wrote the name the
    // file does not have yet.
    return {numbered, true};
}

// Which record each entry names. A record belongs to the first run that
// claims it, so the runs claim theirs latest first; within a run, records
// still where the run saw them come first, so that an entry looked up by
// address never takes the record another entry of its run names.
class RecordClaims
{
public:
    struct Claim
    {
        QMContactEntryRef record;
        // A later run gave the record its word.
        bool superseded = false;
    };

    RecordClaims(const QList<Entry> &entries, const QList<QMAddressListRef> &lists)
        : m_entries(entries)
        , m_claims(entries.size())
        , m_listFor(entries.size())
        , m_byNumber(entries.size())
    {
        for (qsizetype i = 0; i < entries.size(); ++i)
            std::tie(m_listFor[i], m_byNumber[i]) = listOf(entries.at(i), lists);
    }

    // The entries of one run, by their positions.
    void claimRun(QList<qsizetype>::const_iterator begin, QList<qsizetype>::const_iterator end)
    {
        const qint32 run = m_entries.at(*begin).runOrder;
        for (auto i = begin; i != end; ++i)
            claimInPlace(*i, run);
        for (auto i = begin; i != end; ++i) {
            if (!m_claims.at(*i).record && !m_claims.at(*i).superseded && m_listFor.at(*i))
                claimByAddress(*i, run);
        }
    }

    const Claim &claim(qsizetype i) const { return m_claims.at(i); }

    // The words of the records of the lists that no entry took, each once.
    QStringList wordsOfTheOthers() const
    {
        QStringList words;
        QSet<QString> found;
        QSet<const QMAddressList *> seen;
        for (const QMAddressListRef &list : m_listFor) {
            if (!list || seen.contains(list.get()))
                continue;
            seen.insert(list.get());
            for (const QMContactEntryRef &record : std::as_const(list->Records)) {
                if (!m_runOf.contains(record.get()) && !found.contains(record->Status)) {
                    found.insert(record->Status);
                    words.append(record->Status);
                }
            }
        }
        return words;
    }

private:
    void claimInPlace(qsizetype i, qint32 run)
    {
        const Entry &entry = m_entries.at(i);
        const QMAddressListRef &list = m_listFor.at(i);
        if (list && entry.recordIndex < list->Records.size()
            && list->Records.at(entry.recordIndex)->EMailAddress == entry.address
            && take(i, list->Records.at(entry.recordIndex), run))
            return;
        // The list at that place is only known to be the run's where its
        // records agree.
        if (m_byNumber.at(i))
            m_listFor[i] = nullptr;
    }

    void claimByAddress(qsizetype i, qint32 run)
    {
        const Entry &entry = m_entries.at(i);
        const QMAddressListRef &list = m_listFor.at(i);
        if (m_byNumber.at(i))
            return;
        // A record came or went above it since the run: the nearest of that
        // address is the likeliest among several.
        QMContactEntryRef nearest;
        qsizetype distance = 0;
        for (const qsizetype at : positions(*list, entry.address)) {
            const QMContactEntryRef &record = list->Records.at(at);
            if (m_runOf.value(record.get(), -1) == run)
                continue;
            if (!nearest || std::abs(at - entry.recordIndex) < distance) {
                nearest = record;
                distance = std::abs(at - entry.recordIndex);
            }
        }
        if (nearest)
            take(i, nearest, run);
    }

    // Gives the record to the entry unless another entry of its run has it
    // (false) or a later run does (superseded).
    bool take(qsizetype i, const QMContactEntryRef &record, qint32 run)
    {
        const auto claimed = m_runOf.constFind(record.get());
        if (claimed == m_runOf.cend()) {
            m_runOf.insert(record.get(), run);
            m_claims[i].record = record;
            return true;
        }
        if (*claimed == run)
            return false;
        m_claims[i].superseded = true;
        return true;
    }

    // The positions of the list's records with the address field, first to
    // last; each list is indexed once.
    QList<qsizetype> positions(const QMAddressList &list, const QString &address)
    {
        auto index = m_byAddress.find(&list);
        if (index == m_byAddress.end()) {
            index = m_byAddress.insert(&list, {});
            // Inserted last to first, so values() lists them first to last.
            for (qsizetype at = list.Records.size() - 1; at >= 0; --at)
                index->insert(list.Records.at(at)->EMailAddress, at);
        }
        return index->values(address);
    }

    const QList<Entry> &m_entries;
    QList<Claim> m_claims;
    QList<QMAddressListRef> m_listFor;
    QList<bool> m_byNumber;
    // The run whose word each record claimed has.
    QHash<const QMContactEntry *, qint32> m_runOf;
    QHash<const QMAddressList *, QMultiHash<QString, qsizetype>> m_byAddress;
};

} // namespace

Matched match(const Contents &journal, const QList<QMAddressListRef> &lists)
{
    const QList<Entry> &entries = journal.entries;
    RecordClaims claims(entries, lists);
    // The latest run first: a record it gave a word keeps that word, as
    // the user saw it last.
    QList<qsizetype> order(entries.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), [&entries](qsizetype a, qsizetype b) {
        return entries.at(a).runOrder > entries.at(b).runOrder;
    });
    for (auto run = order.cbegin(); run != order.cend();) {
        const qint32 runOrder = entries.at(*run).runOrder;
        const auto end = std::find_if(run, order.cend(), [&](qsizetype i) { return entries.at(i).runOrder != runOrder; });
        claims.claimRun(run, end);
        run = end;
    }

    Matched matched;
    QHash<QString, qsizetype> counts;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries.at(i);
        const RecordClaims::Claim &claim = claims.claim(i);
        if (claim.superseded)
            continue;
        if (claim.record)
            matched.found.append({claim.record, entry.word});
        else
            ++matched.missing;
        ++counts[entry.word];
        if (entry.unanswered)
            matched.unansweredTo.append(entry.to);
    }
    matched.otherWords = claims.wordsOfTheOthers();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        matched.wordCounts.append({it.key(), it.value()});
    std::sort(matched.wordCounts.begin(), matched.wordCounts.end(), [](const auto &a, const auto &b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return matched;
}

} // namespace DeliveryJournal

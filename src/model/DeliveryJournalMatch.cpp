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

// Which record each entry names, when runs may name one record two ways
// (a list renamed, a record above it added or taken away between them) and
// a list may hold one address twice. A record keeps the word of the latest
// run that names it; an older entry that names it is superseded. Every
// entry first looks at the record at its index, the latest run first, and
// only then do the others look by address, again the latest run first: so
// an entry looked up by address never takes a record that an entry names
// in its place before it has looked for one nobody names.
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

    // Entries by their positions, the latest run first.
    void claimAll(const QList<qsizetype> &latestFirst)
    {
        for (const qsizetype i : latestFirst)
            claimInPlace(i);
        for (const qsizetype i : latestFirst) {
            if (!m_claims.at(i).record && !m_claims.at(i).superseded && m_listFor.at(i))
                claimByAddress(i);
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
                if (!m_holder.contains(record.get()) && !found.contains(record->Status)) {
                    found.insert(record->Status);
                    words.append(record->Status);
                }
            }
        }
        return words;
    }

private:
    qint32 runOf(qsizetype i) const { return m_entries.at(i).runOrder; }

    void claimInPlace(qsizetype i)
    {
        const Entry &entry = m_entries.at(i);
        const QMAddressListRef &list = m_listFor.at(i);
        if (list && entry.recordIndex < list->Records.size()
            && list->Records.at(entry.recordIndex)->EMailAddress == entry.address) {
            const QMContactEntryRef &record = list->Records.at(entry.recordIndex);
            const auto holder = m_holder.constFind(record.get());
            if (holder == m_holder.cend()) {
                hold(i, record);
                return;
            }
            // Named in its place by a later run: the same record.
            if (runOf(*holder) != runOf(i)) {
                m_claims[i].superseded = true;
                return;
            }
        }
        // The list at that place is only known to be the run's where its
        // records agree.
        if (m_byNumber.at(i))
            m_listFor[i] = nullptr;
    }

    // Of the records with the entry's address: the nearest to its index that
    // nobody names; else the nearest an older run named in its place, whose
    // entry this one supersedes; else, where a later run names them all, the
    // entry is superseded itself.
    void claimByAddress(qsizetype i)
    {
        const Entry &entry = m_entries.at(i);
        const QMAddressListRef &list = m_listFor.at(i);
        if (m_byNumber.at(i))
            return;
        QMContactEntryRef free;
        QMContactEntryRef older;
        bool later = false;
        for (const qsizetype at : nearestFirst(*list, entry.address, entry.recordIndex)) {
            const QMContactEntryRef &record = list->Records.at(at);
            const auto holder = m_holder.constFind(record.get());
            if (holder == m_holder.cend()) {
                free = record;
                break;
            }
            if (runOf(*holder) < runOf(i) && !older)
                older = record;
            later = later || runOf(*holder) > runOf(i);
        }
        if (const QMContactEntryRef &taken = free ? free : older) {
            if (!free)
                supersede(m_holder.value(taken.get()));
            hold(i, taken);
        } else {
            m_claims[i].superseded = later;
        }
    }

    void hold(qsizetype i, const QMContactEntryRef &record)
    {
        m_holder.insert(record.get(), i);
        m_claims[i].record = record;
    }

    void supersede(qsizetype i)
    {
        m_claims[i].record.reset();
        m_claims[i].superseded = true;
    }

    // The positions of the list's records with the address field, the
    // nearest to the index first (the first of two as near); each list is
    // indexed once. A record added or taken away above it since the run
    // moved it a little: of several, the nearest is the likeliest.
    QList<qsizetype> nearestFirst(const QMAddressList &list, const QString &address, qsizetype index)
    {
        auto positions = m_byAddress.find(&list);
        if (positions == m_byAddress.end()) {
            positions = m_byAddress.insert(&list, {});
            // Inserted last to first, so values() lists them first to last.
            for (qsizetype at = list.Records.size() - 1; at >= 0; --at)
                positions->insert(list.Records.at(at)->EMailAddress, at);
        }
        QList<qsizetype> found = positions->values(address);
        std::stable_sort(found.begin(), found.end(),
                         [index](qsizetype a, qsizetype b) { return std::abs(a - index) < std::abs(b - index); });
        return found;
    }

    const QList<Entry> &m_entries;
    QList<Claim> m_claims;
    QList<QMAddressListRef> m_listFor;
    QList<bool> m_byNumber;
    // The entry that names each record named.
    QHash<const QMContactEntry *, qsizetype> m_holder;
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
    claims.claimAll(order);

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

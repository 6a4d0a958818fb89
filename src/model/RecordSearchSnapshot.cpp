// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/RecordSearchSnapshot.h"

#include "model/MailAddresses.h"

#include <algorithm>
#include <atomic>

namespace {

// The scope codes that the Search constructor compares the search bar's scope against, each as a
// whole text; any other nonempty scope names a custom field.
const QString kFirstName = QStringLiteral("-102");
const QString kLastName = QStringLiteral("-103");
const QString kAddress = QStringLiteral("-101");
const QString kStatus = QStringLiteral("-105");
const QString kCompany = QStringLiteral("-100");
const QString kFullName = QStringLiteral("-104");

// Folds into dst, which has room for text.size() units. Each code point is
// folded on its own, with the simple folding of Qt's case-insensitive
// comparison, so a folded text keeps the length and the places of its
// original.
void foldInto(QChar *dst, QStringView text)
{
    // dst gets exactly one unit for each unit of text, so a field folded at an offset of m_text
    // ends where the next one begins.
    const qsizetype size = text.size();
    const QChar *src = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = src[i].unicode();
        // ASCII takes a quick path where only A to Z change, by adding 32: 'Q' (0x51) becomes 'q'
        // (0x71), and digits and punctuation stay as they are.
        if (c < 0x80) {
            dst[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < size && src[i + 1].isLowSurrogate()) {
            const char32_t foldedPoint = QChar::toCaseFolded(QChar::surrogateToUcs4(c, src[i + 1].unicode()));
            dst[i] = QChar(QChar::highSurrogate(foldedPoint));
            dst[i + 1] = QChar(QChar::lowSurrogate(foldedPoint));
            ++i;
        } else {
            // A lone surrogate or any other unit below the surrogates is folded on its own.
            dst[i] = src[i].toCaseFolded();
        }
    }
}

} // namespace

QString RecordSearchSnapshot::folded(QStringView text)
{
    // The buffer is left uninitialized because foldInto writes every unit of it.
    QString out(text.size(), Qt::Uninitialized);
    foldInto(out.data(), text);
    return out;
}

void RecordSearchSnapshot::beginRecord(const void *record)
{
    // The record's first slot is the number of slots pushed so far, so beginRecord must come
    // before the addField calls of its record. The record's address is kept only as its identity.
    m_recordSlot.push_back(qsizetype(m_slotStart.size()));
    m_ids.push_back(quintptr(record));
}

void RecordSearchSnapshot::addField(QStringView text)
{
    // The field starts where the text so far ends. The text is grown first and then folded in
    // place, and since folding keeps the length, the next field starts right after this one.
    const qsizetype start = m_text.size();
    m_slotStart.push_back(start);
    m_text.resize(start + text.size());
    foldInto(m_text.data() + start, text);
}

void RecordSearchSnapshot::finish()
{
    // The counter is shared by every thread that makes snapshots, so two snapshots never get the
    // same serial; the first one gets 1.
    static std::atomic<quint64> serials{0};
    m_serial = ++serials;
    // The closing entries: the end of the last field, and of the last record.
    m_recordSlot.push_back(qsizetype(m_slotStart.size()));
    m_slotStart.push_back(m_text.size());
    // Every seventh character tells which are rare well enough.
    m_frequency.assign(kFrequencyBuckets, 0);
    const QChar *text = m_text.constData();
    for (qsizetype i = 0; i < m_text.size(); i += 7)
        ++m_frequency[size_t(bucketOf(text[i]))];
}

RecordSearchSnapshotRef RecordSearchSnapshot::ofAddressList(const QMAddressList &list)
{
    // The constructor is private, so the snapshot is made with new rather than std::make_shared.
    std::shared_ptr<RecordSearchSnapshot> snapshot(new RecordSearchSnapshot);
    // The name preferences are read once, so every full name of the snapshot is made the same way.
    const Engine::NameChoice choice = Engine::NameChoice::fromPreferences();
    const qsizetype count = list.Records.size();
    // The full names first, so the buffer is allocated once at its size.
    std::vector<QString> fullNames;
    fullNames.reserve(size_t(count));
    qsizetype length = 0;
    qsizetype slots = 0;
    for (const QMContactEntryRef &record : list.Records) {
        fullNames.push_back(Engine::ParseMessageAddress(record->EMailAddress, record->FirstName, record->LastName,
                                                        record->CompanyName, true, choice));
        length += record->FirstName.size() + record->LastName.size() + record->EMailAddress.size()
                  + record->CompanyName.size() + record->Status.size() + fullNames.back().size();
        const FieldValueMap &values = record->ExtraFieldValues;
        for (qsizetype i = 0; i < values.size(); ++i)
            length += values.valueAt(i).size();
        slots += AddressFieldCount + values.size();
    }
    snapshot->m_text.reserve(length);
    // The + 1 leaves room for the closing entry that finish adds.
    snapshot->m_slotStart.reserve(size_t(slots) + 1);
    snapshot->m_recordSlot.reserve(size_t(count) + 1);
    snapshot->m_names.reserve(size_t(count));
    snapshot->m_ids.reserve(size_t(count));
    for (qsizetype r = 0; r < count; ++r) {
        const QMContactEntry &record = *list.Records.at(r);
        // These fields are added in the order of the AddressField enum, which the search and the
        // sort order use as slot numbers. A custom value lands at slot AddressFieldCount plus its
        // place in the record's name index, which is how customFieldPasses and the sort order find
        // it by name.
        snapshot->beginRecord(&record);
        snapshot->addField(record.FirstName);
        snapshot->addField(record.LastName);
        snapshot->addField(record.EMailAddress);
        snapshot->addField(record.CompanyName);
        snapshot->addField(record.Status);
        snapshot->addField(fullNames[size_t(r)]);
        const FieldValueMap &values = record.ExtraFieldValues;
        for (qsizetype i = 0; i < values.size(); ++i)
            snapshot->addField(values.valueAt(i));
        snapshot->m_names.push_back(values.nameIndex());
    }
    snapshot->finish();
    return snapshot;
}

// No name index is pushed for any value, and the Search constructor takes the resulting empty
// m_names as the mark of a variable list.
RecordSearchSnapshotRef RecordSearchSnapshot::ofVariableList(const QMVariableList &list)
{
    std::shared_ptr<RecordSearchSnapshot> snapshot(new RecordSearchSnapshot);
    qsizetype length = 0;
    for (const QMVariableRef &value : list.Records)
        length += value->Value.size();
    snapshot->m_text.reserve(length);
    snapshot->m_slotStart.reserve(size_t(list.Records.size()) + 1);
    snapshot->m_recordSlot.reserve(size_t(list.Records.size()) + 1);
    snapshot->m_ids.reserve(size_t(list.Records.size()));
    for (const QMVariableRef &value : list.Records) {
        snapshot->beginRecord(value.get());
        snapshot->addField(value->Value);
    }
    snapshot->finish();
    return snapshot;
}

// Example: with m_recordSlot[2] = 12 and m_recordSlot[3] = 18, field 6 gives slot 18, which
// belongs to record 3, so the result is empty. Only the field number is checked; the record must
// be a valid position.
QStringView RecordSearchSnapshot::field(qsizetype record, qsizetype field) const
{
    const qsizetype slot = m_recordSlot[size_t(record)] + field;
    if (field < 0 || slot >= m_recordSlot[size_t(record) + 1])
        return {};
    const qsizetype start = m_slotStart[size_t(slot)];
    return QStringView(m_text.constData() + start, m_slotStart[size_t(slot) + 1] - start);
}

qsizetype RecordSearchSnapshot::fieldLength(qsizetype record, qsizetype field) const
{
    return this->field(record, field).size();
}

// ---- searching

RecordSearchSnapshot::Search::Search(const RecordSearchSnapshot &snapshot, const QString &text, const QString &scope)
    : m_snapshot(snapshot)
    , m_query(folded(text))
{
    // The anchor is the query character whose bucket had the fewest sampled occurrences, and a tie
    // keeps the earlier character. For example, with "ex", where the bucket of 'e' holds 40 and
    // that of 'x' holds 3, 'x' becomes the anchor with m_anchorAt 1. An empty query leaves the
    // defaults.
    for (qsizetype i = 0; i < m_query.size(); ++i) {
        if (i == 0 || snapshot.m_frequency[size_t(bucketOf(m_query.at(i)))]
                          < snapshot.m_frequency[size_t(bucketOf(m_anchor))]) {
            m_anchor = m_query.at(i);
            m_anchorAt = i;
        }
    }
    // Folding keeps length, so a nonempty text never yields an empty query.
    if (text.isEmpty())
        m_kind = Kind::Everything;
    else if (snapshot.m_names.empty())
        // A variable list: its one field is the value.
        m_kind = Kind::AnyField;
    else if (scope.isEmpty())
        m_kind = Kind::AnyField;
    else if (scope == kFirstName || scope == kLastName || scope == kAddress || scope == kStatus || scope == kCompany
             || scope == kFullName) {
        m_kind = Kind::OneField;
        // OneField stores the fixed slot number that nextByScan adds to each record's first slot.
        m_field = scope == kFirstName  ? FirstNameField
                  : scope == kLastName ? LastNameField
                  : scope == kAddress  ? AddressField
                  : scope == kStatus   ? StatusField
                  : scope == kCompany  ? CompanyField
                                       : FullNameField;
    } else {
        // The name is resolved to a slot per record, through that record's name index.
        m_kind = Kind::CustomField;
        m_customName = scope;
    }
}

qsizetype RecordSearchSnapshot::Search::find(QStringView text, qsizetype from) const
{
    const qsizetype length = m_query.size();
    // A match at or after `from` has its anchor at least m_anchorAt past `from`, so the anchor
    // search can start there.
    qsizetype probe = from + m_anchorAt;
    while (true) {
        const qsizetype at = text.indexOf(m_anchor, probe);
        if (at < 0)
            return -1;
        const qsizetype start = at - m_anchorAt;
        // Later anchors give later starts, so once one candidate runs past the end, none after it
        // can fit.
        if (start + length > text.size())
            return -1;
        // Example: query "ex" with anchor 'x' in "abexy": 'x' is found at 3, the candidate starts
        // at 2, and "ex" matches there, so the result is 2.
        if (QStringView(text.data() + start, length) == QStringView(m_query))
            return start;
        probe = at + 1;
    }
}

bool RecordSearchSnapshot::Search::slotContains(qsizetype slot) const
{
    const qsizetype start = m_snapshot.m_slotStart[size_t(slot)];
    const qsizetype length = m_snapshot.m_slotStart[size_t(slot) + 1] - start;
    // A field shorter than the query cannot hold it. Searching only the slot's own view keeps a
    // match from running into the next field.
    if (length < m_query.size())
        return false;
    return find(QStringView(m_snapshot.m_text.constData() + start, length), 0) >= 0;
}

bool RecordSearchSnapshot::Search::customFieldPasses(qsizetype record) const
{
    const FieldNameIndex &names = m_snapshot.m_names[size_t(record)];
    // The cache lives in mutable members because next() is const, and it is refreshed only when a
    // record's index is not the one already seen, so indexOf runs about once per list.
    if (!m_haveLast || !names.isSharedWith(m_lastNames)) {
        m_lastNames = names;
        m_lastPlace = names.indexOf(m_customName);
        m_haveLast = true;
    }
    // A record without the field passes, as it always has.
    if (m_lastPlace < 0)
        return true;
    // The slot is the record's first slot, past the six fixed fields, plus the name's place in the
    // index.
    return slotContains(m_snapshot.m_recordSlot[size_t(record)] + AddressFieldCount + m_lastPlace);
}

qsizetype RecordSearchSnapshot::Search::recordHolding(qsizetype hit, qsizetype from, qsizetype end) const
{
    // The last record from `from` on that starts at or before the hit.
    // Hits are often in the record the scan is at or the next one.
    const auto recordStart = [this](qsizetype record) {
        return m_snapshot.m_slotStart[size_t(m_snapshot.m_recordSlot[size_t(record)])];
    };
    qsizetype low = from;
    qsizetype high = end; // records in [low, high) may hold it
    // Example: with records starting at 0, 10 and 25, a hit at 12 and from 0, record 1 starts at
    // 10, which is at most 12, and record 2 starts at 25, which is past it, so the result is
    // record 1. A record whose fields are all empty starts where the next one does, and the search
    // moves past it.
    if (low + 1 < high && recordStart(low + 1) > hit)
        return low;
    if (low + 2 < high && recordStart(low + 2) > hit)
        return low + 1;
    while (high - low > 1) {
        const qsizetype middle = low + (high - low) / 2;
        if (recordStart(middle) <= hit)
            low = middle;
        else
            high = middle;
    }
    return low;
}

qsizetype RecordSearchSnapshot::Search::nextByScan(qsizetype from, qsizetype end) const
{
    // One scan over the records' texts laid end to end, looking at the
    // records only where the query occurs. A hit that runs from one field
    // into the next is no match, and the scan goes on past its first
    // character; with one field searched, a hit outside it sends the scan
    // on to that field.
    const std::vector<qsizetype> &slotStart = m_snapshot.m_slotStart;
    const std::vector<qsizetype> &recordSlot = m_snapshot.m_recordSlot;
    const bool anyField = m_kind == Kind::AnyField;
    const auto fieldStart = [&](qsizetype record) {
        return slotStart[size_t(recordSlot[size_t(record)] + (anyField ? 0 : m_field))];
    };
    // The view ends where record `end` starts, and find only accepts matches that fit inside the
    // view, so no hit reaches into record `end`.
    const QStringView text(m_snapshot.m_text.constData(), slotStart[size_t(recordSlot[size_t(end)])]);
    const qsizetype queryLength = m_query.size();
    qsizetype record = from;
    qsizetype position = fieldStart(from);
    while (true) {
        const qsizetype hit = find(text, position);
        if (hit < 0)
            return end;
        // Hits only move forward, so the record the scan is at serves as the lower bound of the
        // search.
        record = recordHolding(hit, record, end);
        if (anyField) {
            const auto first = slotStart.begin() + recordSlot[size_t(record)];
            const auto last = slotStart.begin() + recordSlot[size_t(record) + 1];
            // The start of the slot after the one holding the hit ends
            // that field (a record's last field ends where the next record
            // starts).
            if (hit + queryLength <= *std::upper_bound(first, last, hit))
                return record;
            // The scan moves on by one rather than by the query's length, so that an occurrence
            // overlapping this one is still found.
            position = hit + 1;
            continue;
        }
        const size_t slot = size_t(recordSlot[size_t(record)] + m_field);
        // The hit lies in an earlier field of the same record, so the scan jumps ahead to the
        // searched field.
        if (hit < slotStart[slot]) {
            position = slotStart[slot];
        } else if (hit + queryLength <= slotStart[slot + 1]) {
            return record;
        } else if (hit < slotStart[slot + 1]) {
            position = hit + 1;
        } else {
            // The hit lies past the searched field, so this record fails and the scan goes on to
            // the same field of the next record.
            if (++record >= end)
                return end;
            position = fieldStart(record);
        }
    }
}

qsizetype RecordSearchSnapshot::Search::next(qsizetype from, qsizetype end) const
{
    // `end` is clamped to the record count, so a caller may pass any larger bound.
    end = std::min(end, m_snapshot.recordCount());
    if (from >= end)
        return end;
    switch (m_kind) {
    case Kind::Everything:
        return from;
    case Kind::AnyField:
    case Kind::OneField:
        return nextByScan(from, end);
    // Custom fields are checked record by record, since the field's slot can differ from one name
    // index to another.
    case Kind::CustomField:
        for (qsizetype record = from; record < end; ++record) {
            if (customFieldPasses(record))
                return record;
        }
        return end;
    }
    return end;
}

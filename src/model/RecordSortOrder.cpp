// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/RecordSortOrder.h"

#include "core/ListSortRule.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Steps between two checkpoints.
constexpr qsizetype kStepsPerCheckpoint = 8192;

} // namespace

// A Checkpoint that is not set makes step() count nothing and call nothing. Only a reference is
// held, so the Checkpoint must outlive this object, as the locals and parameters of make and
// fromRanks do.
class RecordSortOrder::Steps
{
public:
    explicit Steps(const Checkpoint &checkpoint) : m_checkpoint(checkpoint) {}
    void step()
    {
        // The checkpoint is called on the 8192nd step, the 16384th step, and so on.
        if (m_checkpoint && ++m_count % kStepsPerCheckpoint == 0)
            m_checkpoint();
    }

private:
    const Checkpoint &m_checkpoint;
    qsizetype m_count = 0;
};

// The texts are views into the snapshot's folded buffer, valid only while the snapshot lives. A
// record without the named custom field keeps an empty view.
std::vector<QStringView> RecordSortOrder::columnTexts(const RecordSearchSnapshot &snapshot, const Column &column,
                                                      Steps &steps)
{
    const qsizetype count = snapshot.recordCount();
    std::vector<QStringView> texts(static_cast<size_t>(count));
    FieldNameIndex names;
    qsizetype place = -1;
    bool haveNames = false;
    for (qsizetype record = 0; record < count; ++record) {
        steps.step();
        if (column.kind == Column::Kind::Field) {
            texts[size_t(record)] = snapshot.field(record, column.field);
            continue;
        }
        // The records of a list share their names: looked up once.
        const FieldNameIndex &own = snapshot.fieldNames(record);
        if (!haveNames || !own.isSharedWith(names)) {
            names = own;
            place = own.indexOf(column.name);
            haveNames = true;
        }
        if (place >= 0)
            texts[size_t(record)] = snapshot.field(record, RecordSearchSnapshot::AddressFieldCount + place);
    }
    return texts;
}

// What the column's texts are, compared as the table compares them.
struct RecordSortOrder::Texts
{
    std::vector<QStringView> texts;
    std::vector<double> values;
    bool numbers = false;

    // -1, 0 or 1.
    int compare(qint32 a, qint32 b) const
    {
        // In number mode, every record is compared by its parsed value. begin only lets this
        // through when all texts that are not numbers are one and the same text.
        if (numbers)
            return ListSortRule::compareNumbers(values[size_t(a)], values[size_t(b)]);
        // The texts are already folded, so this plain comparison orders them without regard to
        // letter case.
        const int result = texts[size_t(a)].compare(texts[size_t(b)]);
        return result < 0 ? -1 : (result > 0 ? 1 : 0);
    }
};

// The kept keys are laid out like the snapshot's fields: one buffer, with one more start entry
// closing the last key.
QStringView RecordSortOrder::keyOf(qsizetype record) const
{
    const qsizetype start = m_keyStart[size_t(record)];
    return QStringView(m_keys.constData() + start, m_keyStart[size_t(record) + 1] - start);
}

std::shared_ptr<RecordSortOrder> RecordSortOrder::begin(const RecordSearchSnapshot &snapshot, const Column &column,
                                                       Texts &texts, Steps &steps)
{
    std::shared_ptr<RecordSortOrder> order(new RecordSortOrder);
    order->m_column = column;
    order->m_snapshotSerial = snapshot.serial();
    const qsizetype count = snapshot.recordCount();
    order->m_ids.resize(size_t(count));
    for (qsizetype record = 0; record < count; ++record)
        order->m_ids[size_t(record)] = snapshot.recordId(record);
    // A Position column stays usable. For other columns, the value is recomputed at the end of
    // begin.
    order->m_usable = true;
    if (column.kind == Column::Kind::Position) {
        // Each position is a number of its own.
        order->m_numbers = true;
        return order;
    }

    texts.texts = columnTexts(snapshot, column, steps);
    // The kept copy of the texts, for the next order.
    qsizetype length = 0;
    for (QStringView text : texts.texts)
        length += text.size();
    order->m_keys.reserve(length);
    order->m_keyStart.reserve(size_t(count) + 1);
    for (QStringView text : texts.texts) {
        order->m_keyStart.push_back(order->m_keys.size());
        order->m_keys.append(text);
    }
    order->m_keyStart.push_back(order->m_keys.size());

    // Numbers compare by value with everything, other texts by their folded
    // forms among themselves: beside numbers, the other texts must all be
    // one text, or the comparison is no order.
    texts.values.resize(size_t(count));
    // Example: "3", "10", "n/a", "n/a" turns number mode on with one other text, so the order is
    // usable. "3", "a", "b" is not usable. A column with no numbers is always usable.
    QStringView otherText;
    bool haveOther = false;
    bool oneOther = true;
    for (qsizetype record = 0; record < count; ++record) {
        steps.step();
        const QStringView text = texts.texts[size_t(record)];
        const ListSortRule::Facts facts = ListSortRule::factsOf(text);
        texts.values[size_t(record)] = facts.value;
        if (facts.numeric) {
            order->m_numbers = true;
        } else {
            oneOther = oneOther && (!haveOther || text == otherText);
            otherText = text;
            haveOther = true;
        }
    }
    texts.numbers = order->m_numbers;
    order->m_usable = !order->m_numbers || oneOther;
    return order;
}

RecordSortOrderRef RecordSortOrder::make(const RecordSearchSnapshot &snapshot, const Column &column,
                                         const RecordSortOrder *previous, const Checkpoint &checkpoint)
{
    Steps steps(checkpoint);
    Texts texts;
    std::shared_ptr<RecordSortOrder> order = begin(snapshot, column, texts, steps);
    const qsizetype count = order->recordCount();
    // Sorting by position gives each record its own position as its rank, and all records count as
    // placed.
    if (column.kind == Column::Kind::Position) {
        order->m_rank.resize(size_t(count));
        for (qsizetype record = 0; record < count; ++record)
            order->m_rank[size_t(record)] = qint32(record);
        order->m_placed = count;
        return order;
    }
    // An order that is not usable is returned without ranks.
    if (!order->m_usable)
        return order;

    // Each comparison counts as a step, so a long sort still reaches the checkpoint.
    const auto before = [&texts, &steps](qint32 a, qint32 b) {
        steps.step();
        return texts.compare(a, b) < 0;
    };
    // The records in the column's order.
    std::vector<qint32> sorted;
    sorted.reserve(size_t(count));
    // A usable previous order of the same column, in the same number mode, already ordered the
    // records whose text is unchanged. Those records come back sorted, only the rest are sorted
    // now, and the two runs are merged. On equal texts, std::merge puts kept records first.
    if (previous && previous->usable() && previous->column() == column && previous->m_numbers == texts.numbers) {
        const std::vector<qint32> kept = previous->keptRecords(*order, texts, steps);
        std::vector<char> isKept(static_cast<size_t>(count), 0);
        for (qint32 record : kept)
            isKept[size_t(record)] = 1;
        std::vector<qint32> placed;
        for (qsizetype record = 0; record < count; ++record) {
            if (!isKept[size_t(record)])
                placed.push_back(qint32(record));
        }
        std::sort(placed.begin(), placed.end(), before);
        std::merge(kept.begin(), kept.end(), placed.begin(), placed.end(), std::back_inserter(sorted), before);
        order->m_placed = qsizetype(placed.size());
    } else {
        for (qsizetype record = 0; record < count; ++record)
            sorted.push_back(qint32(record));
        std::sort(sorted.begin(), sorted.end(), before);
        order->m_placed = count;
    }

    order->m_rank.resize(size_t(count));
    qint32 rank = 0;
    // Ranks are dense, and equal texts share a rank. For example, sorted texts "a", "a", "b" get
    // ranks 0, 0 and 1.
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (i > 0 && texts.compare(sorted[i - 1], sorted[i]) != 0)
            ++rank;
        order->m_rank[size_t(sorted[i])] = rank;
    }
    return order;
}

std::vector<qint32> RecordSortOrder::keptRecords(const RecordSortOrder &next, const Texts &texts, Steps &steps) const
{
    // Where each record of this order is in the next: by position while the
    // records stand where they stood, else by who they are. A record found
    // twice is placed afresh.
    const qsizetype was = recordCount();
    const qsizetype count = next.recordCount();
    std::vector<qint32> now(static_cast<size_t>(was), -1);
    // Example: old ids [A,B,C] and new ids [C,A] give now = [1,-1,0]. An id that occurs twice
    // among the new records is marked in twice and matched to nothing, and taken keeps two old
    // records from claiming one new position.
    if (m_ids == next.m_ids) {
        for (qsizetype record = 0; record < was; ++record)
            now[size_t(record)] = qint32(record);
    } else {
        std::unordered_map<quintptr, qint32> positions;
        positions.reserve(size_t(count));
        std::vector<char> twice(static_cast<size_t>(count), 0);
        for (qsizetype record = 0; record < count; ++record) {
            steps.step();
            const auto [at, added] = positions.emplace(next.m_ids[size_t(record)], qint32(record));
            if (!added)
                twice[size_t(at->second)] = 1;
        }
        std::vector<char> taken(static_cast<size_t>(count), 0);
        for (qsizetype record = 0; record < was; ++record) {
            steps.step();
            const auto found = positions.find(m_ids[size_t(record)]);
            if (found == positions.end() || twice[size_t(found->second)] || taken[size_t(found->second)])
                continue;
            taken[size_t(found->second)] = 1;
            now[size_t(record)] = found->second;
        }
    }
    // A record keeps its place among the others when its text is the text
    // it had; those records come out in this order, ranks counted into
    // place.
    qint32 highest = -1;
    for (qsizetype record = 0; record < was; ++record) {
        steps.step();
        const qint32 position = now[size_t(record)];
        // A record whose text is no longer the one kept in its key is dropped, to be sorted
        // afresh.
        if (position >= 0 && keyOf(record) != texts.texts[size_t(position)])
            now[size_t(record)] = -1;
        highest = std::max(highest, m_rank[size_t(record)]);
    }
    // This is a counting sort by old rank. Example: kept records of ranks 0, 2 and 0 give counts
    // [0,2,0,1] and starts [0,2,2,3], so the rank-0 records fill places 0 and 1 and the rank-2
    // record fills place 2. Within a rank, records keep their old order. With no old records,
    // highest stays -1 and the result is empty.
    std::vector<qint32> start(static_cast<size_t>(highest) + 2, 0);
    for (qsizetype record = 0; record < was; ++record) {
        if (now[size_t(record)] >= 0)
            ++start[size_t(m_rank[size_t(record)]) + 1];
    }
    for (size_t rank = 1; rank < start.size(); ++rank)
        start[rank] += start[rank - 1];
    std::vector<qint32> kept(static_cast<size_t>(start.back()));
    for (qsizetype record = 0; record < was; ++record) {
        steps.step();
        if (now[size_t(record)] >= 0)
            kept[size_t(start[size_t(m_rank[size_t(record)])]++)] = now[size_t(record)];
    }
    return kept;
}

RecordSortOrderRef RecordSortOrder::fromRanks(const RecordSearchSnapshot &snapshot, const Column &column,
                                              std::vector<qint32> ranks)
{
    // No checkpoint is set, so this runs without pauses.
    const Checkpoint none;
    Steps steps(none);
    Texts texts;
    std::shared_ptr<RecordSortOrder> order = begin(snapshot, column, texts, steps);
    // The ranks are checked only by count. An order of a column that is not usable yields nothing.
    if (!order->m_usable || ranks.size() != size_t(order->recordCount()))
        return nullptr;
    order->m_rank = std::move(ranks);
    order->m_placed = order->recordCount();
    return order;
}

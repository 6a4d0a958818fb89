// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/FieldNameIndex.h"
#include "model/QMAddressList.h"
#include "model/QMVariableList.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

class RecordSearchSnapshot;
// A snapshot never changes once made, so the window and a filter's worker
// share it without a lock.
using RecordSearchSnapshotRef = std::shared_ptr<const RecordSearchSnapshot>;

// What the record searches of a list pane look in: every searchable text of
// every record of one list, case-folded once and laid end to end in one
// buffer, with where each record and each of its fields starts.
//
// The window makes one whenever the shown list changes or another list is
// shown; each keystroke of a search then only prepares its query and scans
// the buffer, on the filter's worker, without copying or folding a record.
// A snapshot answers as the list stood when it was made: a status written
// since (by a delivery) is searched as it was.
//
// Matching gives exactly what QString::contains(text, Qt::CaseInsensitive)
// gives on each field: texts and queries are folded code point by code
// point with the simple folding that comparison uses, and a match never
// runs from one field into the next.
//
// Positions are the indexes of the records in the list when the snapshot
// was made.
class RecordSearchSnapshot
{
public:
    // The fields of an address record, in the order of their slots; the
    // record's custom values follow in the order its field values hold them.
    enum AddressField : int {
        FirstNameField,
        LastNameField,
        AddressField,
        CompanyField,
        StatusField,
        FullNameField,
        AddressFieldCount,
    };

    // The full name of each record is made once, with the preferences as
    // they are now.
    static RecordSearchSnapshotRef ofAddressList(const QMAddressList &list);
    // One field per value: the value's text.
    static RecordSearchSnapshotRef ofVariableList(const QMVariableList &list);

    qsizetype recordCount() const { return qsizetype(m_recordSlot.size()) - 1; }
    // The number of characters of one field of a record (its slot number
    // within the record, custom values after the fixed fields), 0 past its
    // last. Folding keeps lengths, so this is the field's own length.
    qsizetype fieldLength(qsizetype record, qsizetype field) const;
    // The custom field names of an address record.
    const FieldNameIndex &fieldNames(qsizetype record) const { return m_names.at(size_t(record)); }
    // The folded text of one field of a record, numbered as fieldLength
    // numbers them; empty past its last.
    QStringView field(qsizetype record, qsizetype field) const;
    // Which record object was at the position when the snapshot was made:
    // its address, to tell records apart and never to be read through.
    quintptr recordId(qsizetype record) const { return m_ids[size_t(record)]; }
    // No two snapshots made in one run of the program share it.
    quint64 serial() const { return m_serial; }

    // The text a search looks for, folded as the snapshot's texts are.
    static QString folded(QStringView text);

    // One search prepared for this snapshot. Scope codes are those of the
    // address list search (see ThreadLoadAddressListRecords); a snapshot of
    // a variable list reads none. An empty search text passes every record.
    class Search
    {
    public:
        Search(const RecordSearchSnapshot &snapshot, const QString &text, const QString &scope);
        // The first passing position from `from` on, below `end`; `end`
        // when none is. Each call is short enough to give the worker's
        // kill a turn between calls.
        qsizetype next(qsizetype from, qsizetype end) const;
        bool passes(qsizetype record) const { return next(record, record + 1) == record; }

    private:
        enum class Kind { Everything, AnyField, OneField, CustomField };
        // The first place of the query in the text from `from` on, -1 when
        // none: its rarest character is looked for first.
        qsizetype find(QStringView text, qsizetype from) const;
        qsizetype recordHolding(qsizetype hit, qsizetype from, qsizetype end) const;
        qsizetype nextByScan(qsizetype from, qsizetype end) const;
        bool customFieldPasses(qsizetype record) const;
        bool slotContains(qsizetype slot) const;

        const RecordSearchSnapshot &m_snapshot;
        QString m_query;
        QChar m_anchor;
        qsizetype m_anchorAt = 0;
        Kind m_kind = Kind::Everything;
        int m_field = 0;
        QString m_customName;
        // The last name index seen and the name's place in it: the records
        // of a list share one index.
        mutable FieldNameIndex m_lastNames;
        mutable qsizetype m_lastPlace = -1;
        mutable bool m_haveLast = false;
    };

private:
    RecordSearchSnapshot() = default;
    void beginRecord(const void *record);
    void addField(QStringView text);
    void finish();

    // The folded texts of all fields, one after the other.
    QString m_text;
    // Where each field starts in m_text; one more entry closes the last.
    std::vector<qsizetype> m_slotStart;
    // The first slot of each record; one more entry closes the last.
    std::vector<qsizetype> m_recordSlot;
    // The custom field names of each record (address lists only); copies
    // of one shared index cost a pointer each.
    std::vector<FieldNameIndex> m_names;
    std::vector<quintptr> m_ids;
    quint64 m_serial = 0;
    // How often the characters of m_text occur, counted in a sample and
    // gathered into buckets: a search looks for the rarest character of its
    // query first.
    static constexpr int kFrequencyBuckets = 1024;
    static int bucketOf(QChar c) { return int((c.unicode() * 2654435761u) >> 22) & (kFrequencyBuckets - 1); }
    std::vector<quint32> m_frequency;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/FieldNameIndex.h"
#include "model/QMContactEntry.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <memory>

class XMLData;
class QMAddressList;
// Lists are shared by the message window, its record filters, the merge
// engines and the import and export windows.
using QMAddressListRef = std::shared_ptr<QMAddressList>;

// A named list of contact records with its own custom fields.
//
// Records are read by position from the record filters' worker threads; the
// owner stops a running filter (RecordFilterPane::stop) before it removes or
// changes records, so that no worker reads a record while it changes.
class QMAddressList
{
public:
    // Given by the message window (its largest list id plus 1); not stored.
    qint32 UniqueID = 0;
    QString Name;
    // In list order; never holds a null record.
    QList<QMContactEntryRef> Records;
    // The custom field names, in column order.
    QStringList ExtraFieldNames;

    // The index of ExtraFieldNames that the list's new records share. Made
    // again only when the names have changed since it was last asked for;
    // safe to ask from import workers while the main thread asks too.
    FieldNameIndex fieldNameIndex() const;

    // The index of the first record with the id, -1 when none has it.
    qint32 ReturnRecordPosFromUID(qint32 uid) const;
    // The id for the next record to be added: the largest id plus 1, at
    // least 1. Not reserved: set it on the record and append the record
    // before asking again.
    qint32 ReturnNewRecordUID() const;
    // Appends the records with the ids ReturnNewRecordUID would give them one
    // after the other, in one pass (imports of many thousands of records).
    // Records numbered from numberedFrom on by their maker keep their ids
    // when ReturnNewRecordUID still gives numberedFrom
    // (RecordIds::appendWithNewIds).
    void appendNewRecords(QList<QMContactEntryRef> records, qint32 numberedFrom = 0);

    // Reads a stored "List" element: replaces Name and ExtraFieldNames and
    // appends the records with fresh ids. Never fails: what is missing reads
    // as empty, unknown elements are skipped. Call it on a new list.
    void Load(const XMLData &list);
    // Appends one "List" element holding the list to the parent, which must
    // belong to a document. The list's and records' ids and the delivery
    // flags are not written.
    void Save(pugi::xml_node parent) const;

private:
    // A copy of a list makes its own index when first asked.
    struct FieldIndexCache
    {
        FieldIndexCache() = default;
        FieldIndexCache(const FieldIndexCache &) {}
        FieldIndexCache &operator=(const FieldIndexCache &) { return *this; }

        QMutex mutex;
        bool made = false;
        QStringList names; // the ExtraFieldNames the index was made of
        FieldNameIndex index;
    };
    mutable FieldIndexCache m_fieldIndex;
};

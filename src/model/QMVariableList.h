// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/QMVariable.h"

#include <QList>
#include <QString>

#include <pugixml.hpp>

#include <memory>

class XMLData;
class QMVariableList;
// Lists are shared by the message window, its record filter and the merge
// engines.
using QMVariableListRef = std::shared_ptr<QMVariableList>;

// A named list of text values that VARIABLE placeholders draw from, at
// random or in turn.
//
// Values are read by position from the record filter's worker thread; the
// owner stops a running filter (RecordFilterPane::stop) before it removes or
// changes values.
class QMVariableList
{
public:
    // In display and storage order; never holds a null value.
    QList<QMVariableRef> Records;
    // As the user typed it; placeholders name the list by it.
    QString Name;
    // Given by the message window (its largest list id plus 1); not stored.
    qint32 UniqueID = 0;

    // The largest value id plus 1, at least 1. Not reserved.
    qint32 ReturnNewRecordUID() const;
    // The index of the first value with the id, -1 when none has it.
    qint32 ReturnRecordPosFromUID(qint32 uid) const;
    // Appends the values with the ids ReturnNewRecordUID would give them one
    // after the other, in one pass; values numbered from numberedFrom on by
    // their maker keep their ids when ReturnNewRecordUID still gives it.
    void appendNewRecords(QList<QMVariableRef> values, qint32 numberedFrom = 0);

    // Reads a stored "List" element: replaces Name and appends the values
    // with fresh ids. Never fails: what is missing reads as empty. Call it on
    // a new list.
    void Load(const XMLData &list);
    // Appends one "List" element holding the list to the node, which must
    // belong to a document. Ids are not written.
    void Save(pugi::xml_node node) const;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/QMVariableList.h"

#include "core/XMLData.h"
#include "core/XMLExtension.h"
#include "model/RecordIds.h"

#include <QStringList>

// The stored element:
//
//   List
//     Configuration
//       Name
//     Variables          only with at least one value
//       Variable ...     one per value, in order
//
// Every text is URL-encoded; elements carry no attributes.

namespace {
// Element names of the stored list; their texts are written URL-encoded.
const QString kName = QStringLiteral("Name");
const QString kVariables = QStringLiteral("Variables");
const QString kVariable = QStringLiteral("Variable");
} // namespace

qint32 QMVariableList::ReturnNewRecordUID() const
{
    // For example, values with ids 3 and 7 give 8; an empty list gives 1.
    return RecordIds::next(Records);
}

qint32 QMVariableList::ReturnRecordPosFromUID(qint32 uid) const
{
    // Returns the first match, so a duplicated id finds only its earlier value.
    return RecordIds::positionOf(Records, uid);
}

void QMVariableList::appendNewRecords(QList<QMVariableRef> values, qint32 numberedFrom)
{
    RecordIds::appendWithNewIds(Records, std::move(values), numberedFrom);
}

void QMVariableList::Load(const XMLData &list)
{
    Name = list.GetXMLData(QStringLiteral("Configuration")).GetURLDecodedString(kName, QString(), false);
    // The stored texts in their saved order; each becomes one value below.
    const QStringList texts = list.GetArray(kVariables, kVariable, true, false);
    QList<QMVariableRef> values;
    values.reserve(texts.size());
    for (const QString &text : texts) {
        // Its UniqueID stays 0 until appendNewRecords numbers it.
        auto value = std::make_shared<QMVariable>();
        value->Value = text;
        values.append(std::move(value));
    }
    // numberedFrom is 0 here, which ReturnNewRecordUID never gives (it is at least 1), so every
    // loaded value gets a fresh id.
    appendNewRecords(std::move(values));
}

void QMVariableList::Save(pugi::xml_node node) const
{
    // Only the texts are gathered, in Records order; Load reads them back in the same order but
    // with new ids.
    QStringList texts;
    texts.reserve(Records.size());
    for (const QMVariableRef &value : Records)
        texts.append(value->Value);
    pugi::xml_node list = XMLExtension::appendElement(node, "List");
    XMLExtension::SetString(XMLExtension::appendElement(list, "Configuration"), kName, Name, true);
    XMLExtension::SetArray(list, kVariables, kVariable, texts, true);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/QMAddressList.h"

#include "core/XMLData.h"
#include "core/XMLExtension.h"
#include "core/XmlValueText.h"
#include "model/RecordIds.h"
#include "model/StoredText.h"

#include <QHash>
#include <QMutexLocker>

// The stored element:
//
//   List
//     Configuration
//       Name
//       ExtraFieldNames        only with at least one custom field
//         FieldName ...
//     Records                  always, also when empty
//       Record ...
//         AddressBookUUID, CompanyName, EMailAddress, FirstName, LastName, Status
//         ExtraFieldValues     only with at least one custom field
//           FieldValue ...     one per field name, matched by position
//
// Every text is URL-encoded; elements carry no attributes.

namespace {

const QString kName = QStringLiteral("Name");
const QString kAddressBookUUID = QStringLiteral("AddressBookUUID");
const QString kCompanyName = QStringLiteral("CompanyName");
const QString kEMailAddress = QStringLiteral("EMailAddress");
const QString kFirstName = QStringLiteral("FirstName");
const QString kLastName = QStringLiteral("LastName");
const QString kStatus = QStringLiteral("Status");
const QString kExtraFieldNames = QStringLiteral("ExtraFieldNames");
const QString kFieldName = QStringLiteral("FieldName");
const QString kExtraFieldValues = QStringLiteral("ExtraFieldValues");
const QString kFieldValue = QStringLiteral("FieldValue");

} // namespace

qint32 QMAddressList::ReturnRecordPosFromUID(qint32 uid) const
{
    return RecordIds::positionOf(Records, uid);
}

qint32 QMAddressList::ReturnNewRecordUID() const
{
    return RecordIds::next(Records);
}

void QMAddressList::appendNewRecords(QList<QMContactEntryRef> records, qint32 numberedFrom)
{
    RecordIds::appendWithNewIds(Records, std::move(records), numberedFrom);
}

FieldNameIndex QMAddressList::fieldNameIndex() const
{
    QMutexLocker lock(&m_fieldIndex.mutex);
    // Any change to the names detaches them from the copy kept here, so an
    // unchanged list is recognised without comparing its names.
    if (!m_fieldIndex.made || !m_fieldIndex.names.isSharedWith(ExtraFieldNames)) {
        m_fieldIndex.index = FieldNameIndex(ExtraFieldNames);
        m_fieldIndex.names = ExtraFieldNames;
        m_fieldIndex.made = true;
    }
    return m_fieldIndex.index;
}

namespace {

// Where each stored value of a record goes: value j belongs to the j-th field
// name. When a name is given twice, its later place decides its value, as
// storing the values one after the other would.
class StoredValuePlaces
{
public:
    StoredValuePlaces(const QStringList &names, const FieldNameIndex &index)
        : m_nameCount(names.size()), m_plain(index.size() == names.size())
    {
        if (m_plain)
            return;
        m_place.reserve(names.size());
        m_decides.fill(false, names.size());
        QHash<qsizetype, qsizetype> last;
        for (qsizetype j = 0; j < names.size(); ++j) {
            m_place.append(index.indexOf(names.at(j)));
            last.insert(m_place.last(), j);
        }
        for (const qsizetype j : std::as_const(last))
            m_decides[j] = true;
    }

    FieldValueMap values(const FieldNameIndex &index, QStringList stored) const
    {
        if (m_plain)
            return FieldValueMap(index, std::move(stored));
        QList<QString> byPlace;
        const qsizetype count = qMin(stored.size(), m_nameCount);
        for (qsizetype j = 0; j < count; ++j) {
            if (!m_decides.at(j))
                continue;
            const qsizetype place = m_place.at(j);
            if (place >= byPlace.size())
                byPlace.resize(place + 1);
            byPlace[place] = stored.at(j);
        }
        return FieldValueMap(index, std::move(byPlace));
    }

private:
    qsizetype m_nameCount;
    bool m_plain; // no name given twice: value j belongs to place j
    QList<qsizetype> m_place;
    QList<bool> m_decides;
};

} // namespace

void QMAddressList::Load(const XMLData &list)
{
    const XMLData configuration = list.GetXMLData(QStringLiteral("Configuration"));
    Name = configuration.GetURLDecodedString(kName, QString(), false);
    ExtraFieldNames = configuration.GetArray(kExtraFieldNames, kFieldName, true, false);

    const pugi::xml_node records = list.GetNode(QStringLiteral("Records"));
    if (!records)
        return;
    const QByteArray recordName = QByteArrayLiteral("Record");
    const QByteArray valueName = QByteArrayLiteral("FieldValue");
    const FieldNameIndex index = fieldNameIndex();
    const StoredValuePlaces places(ExtraFieldNames, index);
    const qsizetype valueCount = ExtraFieldNames.size();
    StoredText::SharedTexts texts;
    QList<QMContactEntryRef> loaded;
    for (const pugi::xml_node element : records.children()) {
        if (element.type() != pugi::node_element || !XmlValueText::namesEqual(element.name(), recordName))
            continue;
        auto record = std::make_shared<QMContactEntry>(*this);
        record->AddressBookUUID = texts.child(element, "AddressBookUUID", 0);
        record->CompanyName = texts.child(element, "CompanyName", 1);
        record->EMailAddress = texts.child(element, "EMailAddress", 2);
        record->FirstName = texts.child(element, "FirstName", 3);
        record->LastName = texts.child(element, "LastName", 4);
        record->Status = texts.child(element, "Status", 5);
        // Values belong to the names by position; missing ones stay empty,
        // surplus ones are dropped.
        record->ExtraFieldValues =
            places.values(index, texts.items(element, "ExtraFieldValues", valueName, 6, valueCount));
        loaded.append(std::move(record));
    }
    appendNewRecords(std::move(loaded));
}

void QMAddressList::Save(pugi::xml_node parent) const
{
    pugi::xml_node list = XMLExtension::appendElement(parent, "List");
    pugi::xml_node configuration = XMLExtension::appendElement(list, "Configuration");
    XMLExtension::SetString(configuration, kName, Name, true);
    XMLExtension::SetArray(configuration, kExtraFieldNames, kFieldName, ExtraFieldNames, true);

    pugi::xml_node records = XMLExtension::appendElement(list, "Records");
    QStringList values;
    for (const QMContactEntryRef &record : Records) {
        pugi::xml_node element = XMLExtension::appendElement(records, "Record");
        XMLExtension::SetString(element, kAddressBookUUID, record->AddressBookUUID, true);
        XMLExtension::SetString(element, kCompanyName, record->CompanyName, true);
        XMLExtension::SetString(element, kEMailAddress, record->EMailAddress, true);
        XMLExtension::SetString(element, kFirstName, record->FirstName, true);
        XMLExtension::SetString(element, kLastName, record->LastName, true);
        XMLExtension::SetString(element, kStatus, record->Status, true);
        values.clear();
        for (const QString &name : ExtraFieldNames)
            values.append(record->ExtraFieldValues.value(name));
        XMLExtension::SetArray(element, kExtraFieldValues, kFieldValue, values, true);
    }
}

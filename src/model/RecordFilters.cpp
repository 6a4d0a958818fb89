// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/RecordFilters.h"

#include "model/MailAddresses.h"

namespace {
const QString kFirstName = QStringLiteral("-102");
const QString kLastName = QStringLiteral("-103");
const QString kAddress = QStringLiteral("-101");
const QString kStatus = QStringLiteral("-105");
const QString kCompany = QStringLiteral("-100");
const QString kFullName = QStringLiteral("-104");
} // namespace

RecordFilterThread::RecordFilterThread(const QString &searchText, const QString &matchProvider)
    : SearchText(searchText)
    , MatchProvider(matchProvider)
{
}

void RecordFilterThread::Run()
{
    const qsizetype count = recordCount();
    int batch = 0;
    for (qsizetype j = 0; j < count; ++j) {
        if (SearchText.isEmpty() || passes(j)) {
            if (++batch == BatchSize) {
                batch = 0;
                RequestGUIUpdate(true);
            }
            xFinalArrayPos.append(qint32(j));
        }
        yieldPoint();
    }
}

ThreadLoadAddressListRecords::ThreadLoadAddressListRecords(const QMAddressListRef &list, const QString &searchText,
                                                           const QString &matchProvider)
    : RecordFilterThread(searchText, matchProvider)
    , xAddressListRef(list)
{
    if (!list)
        return;
    m_records.reserve(list->Records.size());
    for (const QMContactEntryRef &record : list->Records) {
        m_records.append({record->FirstName, record->LastName, record->CompanyName, record->EMailAddress,
                          record->Status, record->ExtraFieldValues});
    }
}

QString ThreadLoadAddressListRecords::Record::fullName() const
{
    return Engine::ParseMessageAddress(address, firstName, lastName, companyName, true);
}

bool ThreadLoadAddressListRecords::passes(qsizetype index) const
{
    const Record &record = m_records.at(index);
    if (MatchProvider.isEmpty())
        return passesAnyField(record);
    if (MatchProvider == kFirstName)
        return occursIn(record.firstName);
    if (MatchProvider == kLastName)
        return occursIn(record.lastName);
    if (MatchProvider == kAddress)
        return occursIn(record.address);
    if (MatchProvider == kStatus)
        return occursIn(record.status);
    if (MatchProvider == kCompany)
        return occursIn(record.companyName);
    if (MatchProvider == kFullName)
        return occursIn(record.fullName());
    const qsizetype field = record.extraValues.indexOf(MatchProvider);
    return field < 0 || occursIn(record.extraValues.valueAt(field));
}

bool ThreadLoadAddressListRecords::passesAnyField(const Record &record) const
{
    if (occursIn(record.firstName) || occursIn(record.lastName) || occursIn(record.address)
        || occursIn(record.companyName) || occursIn(record.status) || occursIn(record.fullName()))
        return true;
    // Every value the record holds, also under names the list no longer has.
    for (const auto &[name, value] : record.extraValues) {
        if (occursIn(value))
            return true;
    }
    return false;
}

ThreadLoadVariableListRecords::ThreadLoadVariableListRecords(const QMVariableListRef &list,
                                                             const QString &searchText, const QString &matchProvider)
    : RecordFilterThread(searchText, matchProvider)
    , xVariableListRef(list)
{
    if (!list)
        return;
    m_values.reserve(list->Records.size());
    for (const QMVariableRef &value : list->Records)
        m_values.append(value->Value);
}

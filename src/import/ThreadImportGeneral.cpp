// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ThreadImportGeneral.h"

#include "core/FWErrors.h"
#include "import/ImportFieldDestination.h"

#include <cmath>

namespace Dest = ImportFieldDestination;

bool ThreadImportGeneral::percentChanged(qint32 value, qint32 current, qint32 maximum)
{
    if (maximum == 0)
        return true;
    const double valuePercent = double(value) / double(maximum) * 100.0;
    const double currentPercent = double(current) / double(maximum) * 100.0;
    if (!std::isfinite(valuePercent) || !std::isfinite(currentPercent))
        return true;
    return std::round(valuePercent) != std::round(currentPercent);
}

void ThreadImportGeneral::post(const QString &status, qint32 maximum, qint32 value)
{
    LastMajorStatus = status;
    ProgressMaximum = maximum;
    ProgressValue = value;
    RequestGUIUpdate(true);
}

void ThreadImportGeneral::Run()
{
    const qint32 rows = qint32(LoadedRecords.size());
    if (StartRecord != -1 && (StartRecord < 0 || StartRecord >= rows))
        throw OutOfBoundsException(QStringLiteral("There is no row %1 to import.").arg(StartRecord));
    const qint32 first = StartRecord == -1 ? 0 : StartRecord;
    const qint32 last = StartRecord == -1 ? rows - 1 : StartRecord;

    post(QStringLiteral("Importing records..."), last, first);
    for (qint32 i = first; i <= last; ++i) {
        if (AskedToStop) {
            post(QStringLiteral("Stopping import..."), 0, 0);
            return;
        }
        if (percentChanged(i, ProgressValue, ProgressMaximum)) {
            ProgressValue = i;
            RequestGUIUpdate(true);
        } else {
            yieldPoint();
        }
        const GenericImportRecord &row = LoadedRecords.at(i);
        if (ImportTypeIsContacts) {
            auto record = std::make_shared<QMContactEntry>(*xAddressListRef);
            record->Status = QStringLiteral("Imported");
            applyToContact(row, *record);
            xImportedRecords.append(std::move(record));
        } else {
            auto variable = std::make_shared<QMVariable>();
            applyToVariable(row, *variable);
            xImportedVariables.append(std::move(variable));
        }
    }
    post(QStringLiteral("Importing complete."), 1, 1);
}

void ThreadImportGeneral::applyToContact(const GenericImportRecord &row, QMContactEntry &record) const
{
    const qsizetype columns = std::min<qsizetype>({Dest::kColumnCount, FieldDestinations.size(), row.xFields.size()});
    for (qsizetype j = 0; j < columns; ++j) {
        const QString &code = FieldDestinations.at(j);
        if (code == Dest::kNowhere)
            continue;
        const QString &cell = row.xFields.at(j);
        if (code == Dest::kEMailAddress)
            record.EMailAddress = cell;
        else if (code == Dest::kFirstName)
            record.FirstName = cell;
        else if (code == Dest::kLastName)
            record.LastName = cell;
        else if (code == Dest::kCompany)
            record.CompanyName = cell;
        else if (code == Dest::kStatus)
            record.Status = cell;
        else if (record.ExtraFieldValues.contains(code))
            record.ExtraFieldValues.insert(code, cell);
    }
}

void ThreadImportGeneral::applyToVariable(const GenericImportRecord &row, QMVariable &variable) const
{
    const qsizetype columns = std::min<qsizetype>({Dest::kColumnCount, FieldDestinations.size(), row.xFields.size()});
    for (qsizetype j = 0; j < columns; ++j) {
        if (FieldDestinations.at(j) != Dest::kNowhere)
            variable.Value = row.xFields.at(j);
    }
}

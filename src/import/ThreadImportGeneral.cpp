// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ThreadImportGeneral.h"

#include "core/FWErrors.h"
#include "import/ImportFieldDestination.h"

#include <cmath>
#include <optional>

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

QList<ThreadImportGeneral::Column> ThreadImportGeneral::mappedColumns() const
{
    // The record's extra fields are the list's, so whether it holds a name
    // is known before any record is made. The record fields come first: an
    // extra field named like one of their codes fills the record field.
    QList<Column> columns;
    const qsizetype count = std::min<qsizetype>(Dest::kColumnCount, FieldDestinations.size());
    for (qsizetype j = 0; j < count; ++j) {
        const QString &code = FieldDestinations.at(j);
        if (code == Dest::kNowhere)
            continue;
        if (!ImportTypeIsContacts)
            columns.append({Column::Value, j});
        else if (code == Dest::kEMailAddress)
            columns.append({Column::EMailAddress, j});
        else if (code == Dest::kFirstName)
            columns.append({Column::FirstName, j});
        else if (code == Dest::kLastName)
            columns.append({Column::LastName, j});
        else if (code == Dest::kCompany)
            columns.append({Column::CompanyName, j});
        else if (code == Dest::kStatus)
            columns.append({Column::Status, j});
        else if (xAddressListRef && xAddressListRef->ExtraFieldNames.contains(code))
            columns.append({Column::Extra, j, xAddressListRef->fieldNameIndex().indexOf(code)});
    }
    return columns;
}

void ThreadImportGeneral::Run()
{
    const qint32 rows = qint32(LoadedRecords.size());
    if (ImportTypeIsContacts && !xAddressListRef)
        throw NilObjectException(QStringLiteral("No address list was given to import into."));
    if (StartRecord != -1 && (StartRecord < 0 || StartRecord >= rows))
        throw OutOfBoundsException(QStringLiteral("There is no row %1 to import.").arg(StartRecord));
    const qint32 first = StartRecord == -1 ? 0 : StartRecord;
    const qint32 last = StartRecord == -1 ? rows - 1 : StartRecord;
    const QList<Column> columns = mappedColumns();
    // Every new record starts as a copy of this one, which shares its empty
    // extra field values until a column fills them.
    std::optional<QMContactEntry> blank;
    if (ImportTypeIsContacts) {
        blank.emplace(*xAddressListRef);
        blank->Status = QStringLiteral("Imported");
        xImportedRecords.reserve(xImportedRecords.size() + (last - first + 1));
    } else {
        xImportedVariables.reserve(xImportedVariables.size() + (last - first + 1));
    }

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
            auto record = std::make_shared<QMContactEntry>(*blank);
            apply(columns, row, *record);
            xImportedRecords.append(std::move(record));
        } else {
            // Every mapped column sets the value: the last one the row has
            // gives it.
            auto variable = std::make_shared<QMVariable>();
            for (const Column &column : columns) {
                if (column.index < row.xFields.size())
                    variable->Value = row.xFields.at(column.index);
            }
            xImportedVariables.append(std::move(variable));
        }
    }
    post(QStringLiteral("Importing complete."), 1, 1);
}

void ThreadImportGeneral::apply(const QList<Column> &columns, const GenericImportRecord &row, QMContactEntry &record)
{
    for (const Column &column : columns) {
        if (column.index >= row.xFields.size())
            continue;
        const QString &cell = row.xFields.at(column.index);
        switch (column.field) {
        case Column::EMailAddress:
            record.EMailAddress = cell;
            break;
        case Column::FirstName:
            record.FirstName = cell;
            break;
        case Column::LastName:
            record.LastName = cell;
            break;
        case Column::CompanyName:
            record.CompanyName = cell;
            break;
        case Column::Status:
            record.Status = cell;
            break;
        case Column::Extra:
            record.ExtraFieldValues.setValueAt(column.extraIndex, cell);
            break;
        case Column::Value:
            break;
        }
    }
}

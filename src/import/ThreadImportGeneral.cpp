// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ThreadImportGeneral.h"

#include "import/ImportFieldDestination.h"
#include "platform/system/FWErrors.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>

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

qint32 ThreadImportGeneral::nextPercentChange(qint32 from, qint32 current, qint32 maximum, qint32 last)
{
    // From the current value on the rounded percentage only grows, so the
    // rows that change it follow all those that do not.
    if (from > last || percentChanged(from, current, maximum))
        return from;
    qint32 unchanged = from;
    qint32 changed = last + 1;
    while (changed - unchanged > 1) {
        const qint32 middle = unchanged + (changed - unchanged) / 2;
        if (percentChanged(middle, current, maximum))
            changed = middle;
        else
            unchanged = middle;
    }
    return changed;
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
    qsizetype extraCount = 0;
    for (const Column &column : columns)
        extraCount = std::max(extraCount, column.extraIndex + 1);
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

    // Rows handed over whole (the CSV pane gives its rows away: its window
    // closes once the import ends) are let go one by one as their records
    // are made. A record takes the size of a row's field list, so the
    // records of a large file fill the rows' memory instead of fresh pages,
    // which on a large import are most of its time. Shared rows stay as
    // they are.
    const bool releaseRows = LoadedRecords.isDetached();

    post(QStringLiteral("Importing records..."), last, first);
    qint32 nextPost = nextPercentChange(first, ProgressValue, ProgressMaximum, last);
    for (qint32 i = first; i <= last; ++i) {
        if (AskedToStop) {
            post(QStringLiteral("Stopping import..."), 0, 0);
            return;
        }
        if (i == nextPost) {
            ProgressValue = i;
            RequestGUIUpdate(true);
            nextPost = nextPercentChange(i + 1, ProgressValue, ProgressMaximum, last);
        } else {
            yieldPoint();
        }
        const GenericImportRecord &row = LoadedRecords.at(i);
        if (ImportTypeIsContacts) {
            auto record = std::make_shared<QMContactEntry>(*blank);
            if (releaseRows)
                apply(columns, extraCount, LoadedRecords[i].xFields, *record);
            else
                apply(columns, extraCount, row.xFields, *record);
            if (FirstNewId != 0)
                record->UniqueID = FirstNewId + (i - first);
            xImportedRecords.append(std::move(record));
        } else {
            // Every mapped column sets the value: the last one the row has
            // gives it.
            auto variable = std::make_shared<QMVariable>();
            for (const Column &column : columns) {
                if (column.index < row.xFields.size())
                    variable->Value = row.xFields.at(column.index);
            }
            if (FirstNewId != 0)
                variable->UniqueID = FirstNewId + (i - first);
            xImportedVariables.append(std::move(variable));
        }
        if (releaseRows)
            LoadedRecords[i].xFields = QStringList();
    }
    post(QStringLiteral("Importing complete."), 1, 1);
}

template<typename Cells>
void ThreadImportGeneral::apply(const QList<Column> &columns, qsizetype extraCount, Cells &cells,
                                QMContactEntry &record)
{
    QList<QString> values;
    // From rows of its own the worker takes each cell over instead of
    // sharing it; every column appears once, so no cell is taken twice.
    const auto cellAt = [&cells](qsizetype index) -> decltype(auto) {
        if constexpr (std::is_const_v<Cells>)
            return cells.at(index);
        else
            return std::move(cells[index]);
    };
    for (const Column &column : columns) {
        if (column.index >= cells.size())
            continue;
        switch (column.field) {
        case Column::EMailAddress:
            record.EMailAddress = cellAt(column.index);
            break;
        case Column::FirstName:
            record.FirstName = cellAt(column.index);
            break;
        case Column::LastName:
            record.LastName = cellAt(column.index);
            break;
        case Column::CompanyName:
            record.CompanyName = cellAt(column.index);
            break;
        case Column::Status:
            record.Status = cellAt(column.index);
            break;
        case Column::Extra:
            // All of them at once, in one list of just the size they need
            // (a list grown by resize would round its size up).
            if (values.isEmpty()) {
                values.reserve(extraCount);
                values.resize(extraCount);
            }
            values[column.extraIndex] = cellAt(column.index);
            break;
        case Column::Value:
            break;
        }
    }
    if (!values.isEmpty())
        record.ExtraFieldValues.setValues(std::move(values));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/TextExportWriter.h"

#include "export/ExportFileName.h"
#include "export/TextExportFormat.h"
#include "files/TextFiles.h"

#include <QHash>

namespace TextExportWriter {

namespace {

const QString kNoRecordsMessage = QStringLiteral("There are no records to export based on the current criteria.\n\n"
                                                 "Please change the export settings and try again.");
const QString kNoFieldsMessage = QStringLiteral("One field must be selected for export.\n\n"
                                                "Please check one field and try again.");

// What one field name yields of a record, decided once per export. The
// standard names come first, so an extra field that bears one of them
// yields the standard value.
struct Column
{
    enum Kind { Company, FirstName, LastName, FullName, EMailAddress, Status, Extra } kind;
    QString extraName;
};

Column columnFor(const QString &name)
{
    static const QList<std::pair<QString, Column::Kind>> standard{
        {QStringLiteral("Company"), Column::Company},
        {QStringLiteral("First Name"), Column::FirstName},
        {QStringLiteral("Last Name"), Column::LastName},
        {QStringLiteral("Full Name"), Column::FullName},
        {QStringLiteral("E-Mail Address"), Column::EMailAddress},
        {QStringLiteral("Status"), Column::Status},
    };
    for (const auto &[text, kind] : standard) {
        if (name.compare(text, Qt::CaseInsensitive) == 0)
            return {kind, {}};
    }
    return {Column::Extra, name};
}

QString valueOf(const Column &column, const QMContactEntry &record)
{
    switch (column.kind) {
    case Column::Company:
        return record.CompanyName;
    case Column::FirstName:
        return record.FirstName;
    case Column::LastName:
        return record.LastName;
    case Column::FullName:
        return record.GetFullName();
    case Column::EMailAddress:
        return record.EMailAddress;
    case Column::Status:
        return record.Status;
    case Column::Extra:
        break;
    }
    return record.ExtraFieldValues.value(column.extraName);
}

// The records to export, in export order: every record, or those the ids
// name (the first of each id), unknown ids left out.
template<typename Ref>
QList<const Ref *> chosenRecords(const QList<Ref> &records, const std::optional<QList<qint32>> &selectedIds)
{
    QList<const Ref *> chosen;
    if (!selectedIds) {
        chosen.reserve(records.size());
        for (const Ref &record : records)
            chosen.append(&record);
        return chosen;
    }
    QHash<qint32, qsizetype> positions;
    positions.reserve(records.size());
    for (qsizetype i = records.size() - 1; i >= 0; --i)
        positions.insert(records.at(i)->UniqueID, i);
    for (const qint32 id : *selectedIds) {
        const auto found = positions.constFind(id);
        if (found != positions.cend())
            chosen.append(&records.at(*found));
    }
    return chosen;
}

Outcome refused(Outcome::Kind kind, const QString &message)
{
    Outcome outcome;
    outcome.kind = kind;
    outcome.message = message;
    return outcome;
}

// Appends one line: the values joined by the field delimiter, with the
// record delimiter in front of every line but the first.
class Lines
{
public:
    Lines(const QString &fieldDelimiter, const QString &recordDelimiter, bool csvMode)
        : m_field(fieldDelimiter), m_record(recordDelimiter), m_csv(csvMode)
    {
    }

    void beginLine()
    {
        if (m_lines++ > 0)
            m_text += m_record;
        m_values = 0;
    }
    void value(const QString &value)
    {
        if (m_values++ > 0)
            m_text += m_field;
        TextExportFormat::appendValue(m_text, value, m_csv);
    }
    void reserve(qsizetype size) { m_text.reserve(size); }
    QString take() { return std::exchange(m_text, {}); }

private:
    QString m_field;
    QString m_record;
    bool m_csv;
    QString m_text;
    qsizetype m_lines = 0;
    qsizetype m_values = 0;
};

Lines linesFor(const Settings &settings)
{
    return Lines(TextExportFormat::delimiter(settings.fieldDelimiterItem, settings.fieldDelimiterCustom),
                 TextExportFormat::delimiter(settings.recordDelimiterItem, settings.recordDelimiterCustom),
                 settings.csvMode());
}

} // namespace

bool Settings::csvMode() const
{
    return fieldDelimiterItem == TextExportFormat::kCsvItem;
}

QString proposedName(const QString &listName, bool csvMode)
{
    return ExportFileName::proposed(listName, csvMode ? QStringLiteral(".csv") : QStringLiteral(".txt"));
}

Outcome build(const Settings &settings, const QMAddressList &list, const std::optional<QList<qint32>> &selectedIds)
{
    const QList<const QMContactEntryRef *> records = chosenRecords(list.Records, selectedIds);
    if (records.isEmpty())
        return refused(Outcome::NoRecords, kNoRecordsMessage);
    if (settings.fields.isEmpty())
        return refused(Outcome::NoFields, kNoFieldsMessage);

    QList<Column> columns;
    for (const QString &name : settings.fields)
        columns.append(columnFor(name));
    const bool filtered = TextExportFormat::filterActive(settings.statusFilter);

    Lines lines = linesFor(settings);
    lines.reserve(records.size() * columns.size() * 12);
    if (settings.includeHeaderRow) {
        lines.beginLine();
        for (const QString &name : settings.fields)
            lines.value(name);
    }
    for (const QMContactEntryRef *ref : records) {
        const QMContactEntry &record = **ref;
        if (filtered && !TextExportFormat::statusMatches(settings.statusFilter, record.Status))
            continue;
        lines.beginLine();
        for (const Column &column : columns)
            lines.value(valueOf(column, record));
    }
    Outcome outcome;
    outcome.text = lines.take();
    return outcome;
}

Outcome build(const Settings &settings, const QMVariableList &list, const std::optional<QList<qint32>> &selectedIds)
{
    const QList<const QMVariableRef *> records = chosenRecords(list.Records, selectedIds);
    if (records.isEmpty())
        return refused(Outcome::NoRecords, kNoRecordsMessage);
    if (settings.fields.isEmpty())
        return refused(Outcome::NoFields, kNoFieldsMessage);

    // Only "Value" yields a value; any other name yields no column at all.
    qsizetype valueColumns = 0;
    for (const QString &name : settings.fields) {
        if (name.compare(QLatin1String("Value"), Qt::CaseInsensitive) == 0)
            ++valueColumns;
    }
    Lines lines = linesFor(settings);
    for (const QMVariableRef *ref : records) {
        lines.beginLine();
        for (qsizetype i = 0; i < valueColumns; ++i)
            lines.value((*ref)->Value);
    }
    Outcome outcome;
    outcome.text = lines.take();
    return outcome;
}

bool write(const FolderItem &target, const QString &text)
{
    return FolderItemExtension::SaveInfoToFileTVX(target, TaggedText::fromString(text), true);
}

} // namespace TextExportWriter

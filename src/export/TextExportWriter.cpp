// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/TextExportWriter.h"

#include "export/ExportFileName.h"
#include "export/TextExportFormat.h"
#include "files/TextFiles.h"

#include <QHash>

#include <cstring>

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

// The extra values of a list's records stand in the list's field order, so
// a column first looks where its name usually is.
const QString &extraValue(const Column &column, qsizetype hint, const QMContactEntry &record)
{
    static const QString empty;
    const FieldValueMap &values = record.ExtraFieldValues;
    if (hint >= 0 && hint < values.size() && values.nameAt(hint) == column.extraName)
        return values.valueAt(hint);
    const qsizetype at = values.indexOf(column.extraName);
    return at >= 0 ? values.valueAt(at) : empty;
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
// record delimiter in front of every line but the first; all in UTF-8,
// written straight into a buffer that grows by doubling.
class Lines
{
public:
    explicit Lines(const Settings &settings)
        : m_field(TextExportFormat::delimiter(settings.fieldDelimiterItem, settings.fieldDelimiterCustom).toUtf8())
        , m_record(TextExportFormat::delimiter(settings.recordDelimiterItem, settings.recordDelimiterCustom).toUtf8())
        , m_csv(settings.csvMode())
    {
    }

    void beginLine()
    {
        if (m_lines++ > 0)
            put(m_record);
        m_values = 0;
    }
    void value(QStringView value)
    {
        const qsizetype delimiter = m_values++ > 0 ? m_field.size() : 0;
        char *p = room(delimiter + TextExportFormat::maxValueBytes(value));
        if (delimiter > 0) {
            std::memcpy(p, m_field.constData(), size_t(delimiter));
            p += delimiter;
        }
        m_used = TextExportFormat::writeValue(p, value, m_csv) - m_text.data();
    }
    void reserve(qsizetype size) { m_text.resize(std::max(size, qsizetype(64))); }
    QByteArray take()
    {
        m_text.resize(m_used);
        return std::exchange(m_text, {});
    }

private:
    char *room(qsizetype bytes)
    {
        if (m_text.size() - m_used < bytes)
            m_text.resize(std::max(m_text.size() * 2, m_used + bytes));
        return m_text.data() + m_used;
    }
    void put(const QByteArray &bytes)
    {
        std::memcpy(room(bytes.size()), bytes.constData(), size_t(bytes.size()));
        m_used += bytes.size();
    }

    QByteArray m_field;
    QByteArray m_record;
    bool m_csv;
    QByteArray m_text;
    qsizetype m_used = 0;
    qsizetype m_lines = 0;
    qsizetype m_values = 0;
};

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
    QList<qsizetype> hints;
    for (const QString &name : settings.fields) {
        columns.append(columnFor(name));
        hints.append(list.ExtraFieldNames.indexOf(name));
    }
    const bool filtered = TextExportFormat::filterActive(settings.statusFilter);

    Lines lines(settings);
    lines.reserve(records.size() * columns.size() * 16);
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
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const Column &column = columns.at(i);
            switch (column.kind) {
            case Column::Company:
                lines.value(record.CompanyName);
                break;
            case Column::FirstName:
                lines.value(record.FirstName);
                break;
            case Column::LastName:
                lines.value(record.LastName);
                break;
            case Column::FullName:
                lines.value(record.GetFullName());
                break;
            case Column::EMailAddress:
                lines.value(record.EMailAddress);
                break;
            case Column::Status:
                lines.value(record.Status);
                break;
            case Column::Extra:
                lines.value(extraValue(column, hints.at(i), record));
                break;
            }
        }
    }
    Outcome outcome;
    outcome.utf8 = lines.take();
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
    Lines lines(settings);
    for (const QMVariableRef *ref : records) {
        lines.beginLine();
        for (qsizetype i = 0; i < valueColumns; ++i)
            lines.value((*ref)->Value);
    }
    Outcome outcome;
    outcome.utf8 = lines.take();
    return outcome;
}

bool write(const FolderItem &target, const QByteArray &utf8)
{
    return FolderItemExtension::SaveInfoToFileTVX(target, TaggedText{utf8, TextEncoding::utf8()}, true);
}

} // namespace TextExportWriter

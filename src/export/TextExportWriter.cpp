// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/TextExportWriter.h"

#include "export/ExportFileName.h"
#include "export/TextExportFormat.h"
#include "files/FileSizeLimits.h"
#include "platform/filesystem/TempFiles.h"

#include <QHash>

#include <cstring>
#include <functional>
#include <new>
#include <utility>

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
// name (the first of each id), unknown ids left out. Every record is
// reached through the list itself, as a list of a million pointers would
// cost more than the export walking it.
template<typename Ref>
class ChosenRecords
{
public:
    ChosenRecords(const QList<Ref> &records, const std::optional<QList<qint32>> &selectedIds)
        : m_all(selectedIds ? nullptr : &records)
    {
        if (!selectedIds)
            return;
        QHash<qint32, qsizetype> positions;
        positions.reserve(records.size());
        for (qsizetype i = records.size() - 1; i >= 0; --i)
            positions.insert(records.at(i)->UniqueID, i);
        for (const qint32 id : *selectedIds) {
            const auto found = positions.constFind(id);
            if (found != positions.cend())
                m_picked.append(&records.at(*found));
        }
    }

    qsizetype size() const { return m_all ? m_all->size() : m_picked.size(); }
    bool isEmpty() const { return size() == 0; }
    // Calls visit with each record until it answers false.
    template<typename Visit>
    void forEach(Visit visit) const
    {
        if (m_all) {
            for (const Ref &record : *m_all) {
                if (!visit(*record))
                    return;
            }
        } else {
            for (const Ref *record : m_picked) {
                if (!visit(**record))
                    return;
            }
        }
    }

private:
    const QList<Ref> *m_all;
    QList<const Ref *> m_picked;
};

// The refusals come before anything is written, records first: an empty
// list without fields has no records.
template<typename Ref>
std::optional<Outcome> refusal(const ChosenRecords<Ref> &records, const Settings &settings)
{
    Outcome outcome;
    if (records.isEmpty()) {
        outcome.kind = Outcome::NoRecords;
        outcome.message = kNoRecordsMessage;
    } else if (settings.fields.isEmpty()) {
        outcome.kind = Outcome::NoFields;
        outcome.message = kNoFieldsMessage;
    } else {
        return std::nullopt;
    }
    return outcome;
}

// The piece of text an export writes at a time.
constexpr qsizetype kChunkBytes = qsizetype(1) << 20;

// Appends one line: the values joined by the field delimiter, with the
// record delimiter in front of every line but the first; all in UTF-8,
// written straight into a buffer that is handed to the sink whenever the
// next value might not fit, and filled again: a fresh page costs more than
// the bytes written to it, so an export of a million records keeps to the
// pages of one buffer.
class Lines
{
public:
    using Sink = std::function<bool(const char *data, qsizetype size)>;

    Lines(const Settings &settings, Sink sink)
        : m_field(TextExportFormat::delimiter(settings.fieldDelimiterItem, settings.fieldDelimiterCustom).toUtf8())
        , m_record(TextExportFormat::delimiter(settings.recordDelimiterItem, settings.recordDelimiterCustom).toUtf8())
        , m_csv(settings.csvMode())
        , m_sink(std::move(sink))
    {
        m_text.resize(kChunkBytes);
        m_at = m_text.data();
        m_end = m_at + m_text.size();
    }

    void beginLine()
    {
        if (m_lines++ > 0)
            m_at = put(room(m_record.size()), m_record);
        m_values = 0;
    }
    void value(QStringView value)
    {
        char *p = room(m_field.size() + TextExportFormat::maxValueBytes(value));
        if (m_values++ > 0)
            p = put(p, m_field);
        m_at = TextExportFormat::writeValue(p, value, m_csv);
    }
    // Hands what the buffer holds to the sink; false once the sink failed,
    // after which nothing more is handed to it.
    bool flush()
    {
        const qsizetype used = m_at - m_text.constData();
        if (!m_failed && used > 0 && !m_sink(m_text.constData(), used))
            m_failed = true;
        m_at = m_text.data();
        return !m_failed;
    }
    bool failed() const { return m_failed; }

private:
    char *room(qsizetype bytes)
    {
        if (m_end - m_at < bytes)
            makeRoom(bytes);
        return m_at;
    }
    void makeRoom(qsizetype bytes)
    {
        flush();
        const qsizetype used = m_at - m_text.constData();
        if (m_text.size() - used < bytes) {
            m_text.resize(std::max(m_text.size() * 2, used + bytes));
            m_at = m_text.data() + used;
            m_end = m_text.data() + m_text.size();
        }
    }
    // A delimiter is most often one byte, not worth a call.
    static char *put(char *at, const QByteArray &bytes)
    {
        if (bytes.size() == 1) {
            *at = bytes.front();
            return at + 1;
        }
        std::memcpy(at, bytes.constData(), size_t(bytes.size()));
        return at + bytes.size();
    }

    QByteArray m_field;
    QByteArray m_record;
    bool m_csv;
    Sink m_sink;
    bool m_failed = false;
    QByteArray m_text;
    char *m_at = nullptr;
    char *m_end = nullptr;
    qsizetype m_lines = 0;
    qsizetype m_values = 0;
};

void writeLines(Lines &lines, const Settings &settings, const QMAddressList &list,
                const ChosenRecords<QMContactEntryRef> &records)
{
    QList<Column> columns;
    QList<qsizetype> hints;
    for (const QString &name : settings.fields) {
        columns.append(columnFor(name));
        hints.append(list.ExtraFieldNames.indexOf(name));
    }
    const bool filtered = TextExportFormat::filterActive(settings.statusFilter);

    if (settings.includeHeaderRow) {
        lines.beginLine();
        for (const QString &name : settings.fields)
            lines.value(name);
    }
    records.forEach([&](const QMContactEntry &record) {
        if (filtered && !TextExportFormat::statusMatches(settings.statusFilter, record.Status))
            return true;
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
        return !lines.failed();
    });
}

void writeLines(Lines &lines, const Settings &settings, const QMVariableList &,
                const ChosenRecords<QMVariableRef> &records)
{
    // Only "Value" yields a value; any other name yields no column at all.
    qsizetype valueColumns = 0;
    for (const QString &name : settings.fields) {
        if (name.compare(QLatin1String("Value"), Qt::CaseInsensitive) == 0)
            ++valueColumns;
    }
    records.forEach([&](const QMVariable &record) {
        lines.beginLine();
        for (qsizetype i = 0; i < valueColumns; ++i)
            lines.value(record.Value);
        return !lines.failed();
    });
}

template<typename List>
Outcome buildText(const Settings &settings, const List &list, const std::optional<QList<qint32>> &selectedIds)
{
    const ChosenRecords records(list.Records, selectedIds);
    if (std::optional<Outcome> refused = refusal(records, settings))
        return *refused;
    Outcome outcome;
    Lines lines(settings, [&outcome](const char *data, qsizetype size) {
        outcome.utf8.append(data, size);
        return true;
    });
    writeLines(lines, settings, list, records);
    lines.flush();
    return outcome;
}

template<typename List>
Exported exportText(const FolderItem &target, const Settings &settings, const List &list,
                    const std::optional<QList<qint32>> &selectedIds)
{
    const ChosenRecords records(list.Records, selectedIds);
    if (std::optional<Outcome> refused = refusal(records, settings))
        return {refused->kind, refused->message, false, Failure()};
    try {
        FolderItemExtension::SafeReplacement file(target);
        if (!file.isOpen())
            return {Outcome::Text, {}, false, file.openFailure()};
        Lines lines(settings, [&file](const char *data, qsizetype size) { return file.write(data, size); });
        writeLines(lines, settings, list, records);
        lines.flush();
        Failure committed = file.commit();
        const bool written = committed.ok();
        return {Outcome::Text, {}, written, std::move(committed)};
    } catch (const std::bad_alloc &) {
        // The new file went with the replacement as the error unwound it.
        return {Outcome::Text, {}, false, Failure(FileSizeLimits::writeOutOfMemoryText(target))};
    }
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
    return buildText(settings, list, selectedIds);
}

Outcome build(const Settings &settings, const QMVariableList &list, const std::optional<QList<qint32>> &selectedIds)
{
    return buildText(settings, list, selectedIds);
}

Exported exportTo(const FolderItem &target, const Settings &settings, const QMAddressList &list,
                  const std::optional<QList<qint32>> &selectedIds)
{
    return exportText(target, settings, list, selectedIds);
}

Exported exportTo(const FolderItem &target, const Settings &settings, const QMVariableList &list,
                  const std::optional<QList<qint32>> &selectedIds)
{
    return exportText(target, settings, list, selectedIds);
}

} // namespace TextExportWriter

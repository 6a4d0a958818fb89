// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ExportFieldList.h"

#include "core/GlobalMethods.h"
#include "export/ExportSettings.h"

namespace {

// Returns the first index whose text matches with letter case ignored, so a name that appears
// twice resolves to its earlier place; -1 when no entry matches.
qsizetype indexIgnoringCase(const QStringList &names, const QString &name)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

QStringList ExportFieldList::standardFields()
{
    return {QStringLiteral("Company"), QStringLiteral("First Name"), QStringLiteral("Last Name"),
            QStringLiteral("Full Name"), QStringLiteral("E-Mail Address"), QStringLiteral("Status")};
}

// The mode is kept both in the member and in the default saver's capture, so the fallback writes
// to the same preference keys configure was filled from.
ExportFieldList::ExportFieldList(bool addressListMode, Saver saver)
    : m_addressListMode(addressListMode)
    , m_saver(std::move(saver))
{
    // A null saver is replaced here, which lets save() call m_saver without checking it.
    if (!m_saver) {
        m_saver = [addressListMode](const QStringList &names, const QList<bool> &checks) {
            ExportSettings::storeFields(addressListMode, names, checks);
        };
    }
}

void ExportFieldList::addRow(const QString &name, const QString &tag)
{
    m_rows.append({name, tag, false});
}

void ExportFieldList::configure(const QStringList &savedNames, const QStringList &savedChecks,
                                const QStringList &extraFieldNames)
{
    // An empty m_selection marks the first filling. On later fillings the current checks are
    // merged into it by name before the rows are cleared, so a name missing from one filling keeps
    // its check for a later one.
    const bool first = !m_selection.has_value();
    if (first) {
        m_selection.emplace();
    } else {
        for (const Row &row : m_rows)
            m_selection->insert(row.name, row.checked);
    }
    m_rows.clear();

    const QStringList standard = standardFields();
    const auto isSaved = [&](const QString &name) { return indexIgnoringCase(savedNames, name) >= 0; };
    // Example: saved "Status","Notes" with extras "Notes","Phone" gives the five unsaved standard
    // fields, then Phone, then Status (tagged "-1") and Notes (tagged "Notes"); the saved-name
    // test ignores letter case.
    if (m_addressListMode) {
        for (const QString &name : standard) {
            if (!isSaved(name))
                addRow(name, kStandardTag);
        }
        for (const QString &name : extraFieldNames) {
            if (!isSaved(name))
                addRow(name, name);
        }
        for (const QString &name : savedNames)
            addRow(name, indexIgnoringCase(standard, name) >= 0 ? kStandardTag : name);
    } else {
        // Whatever the saved order holds, a variable list has its one field.
        addRow(QStringLiteral("Value"), kStandardTag);
    }

    for (Row &row : m_rows) {
        if (first) {
            const qsizetype at = indexIgnoringCase(savedNames, row.name);
            // A checks list shorter than the names list leaves the unmatched rows unchecked.
            row.checked = at >= 0 && at < savedChecks.size() && GlobalMethods::CBool(savedChecks.at(at));
        } else {
            // The hash lookup is case-sensitive, and a name never seen before starts unchecked.
            row.checked = m_selection->value(row.name, false);
        }
    }
}

QStringList ExportFieldList::checkedNames() const
{
    QStringList names;
    for (const Row &row : m_rows) {
        if (row.checked)
            names.append(row.name);
    }
    return names;
}

void ExportFieldList::setChecked(qsizetype row, bool checked)
{
    // Out-of-range rows are ignored, and nothing is saved.
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].checked = checked;
    save();
}

void ExportFieldList::setAllChecked(bool checked)
{
    for (Row &row : m_rows)
        row.checked = checked;
    save();
}

void ExportFieldList::move(qsizetype from, qsizetype to)
{
    if (from < 0 || from >= m_rows.size() || to < 0 || to >= m_rows.size())
        return;
    m_rows.move(from, to);
    save();
}

// Names and checks go out as two parallel lists in row order, one entry per row.
void ExportFieldList::save() const
{
    QStringList names;
    QList<bool> checks;
    for (const Row &row : m_rows) {
        names.append(row.name);
        checks.append(row.checked);
    }
    m_saver(names, checks);
}

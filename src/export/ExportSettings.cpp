// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ExportSettings.h"

#include "core/CorePreferences.h"
#include "export/TextExportFormat.h"

namespace ExportSettings {

// Variable lists get empty keys for the header row and the filter status; load and the two
// matching writers test for emptiness and skip those keys.
Keys keys(bool addressListMode)
{
    if (addressListMode) {
        return {QStringLiteral("ExportTextSelectedOnly"),
                QStringLiteral("ExportTextIncludeHeaderRow"),
                QStringLiteral("ExportTextFieldDelimter"),
                QStringLiteral("ExportTextRecordDelimter"),
                QStringLiteral("ExportTextFieldDelimterCustom"),
                QStringLiteral("ExportTextRecordDelimterCustom"),
                QStringLiteral("ExportTextFilterStatus"),
                QStringLiteral("ExportTextProvidersName"),
                QStringLiteral("ExportTextProvidersEnabled")};
    }
    return {QStringLiteral("ExportTextVariablesSelectedOnly"),
            QString(),
            QStringLiteral("ExportTextVariablesFieldDelimter"),
            QStringLiteral("ExportTextVariablesRecordDelimter"),
            QStringLiteral("ExportTextVariablesFieldDelimterCustom"),
            QStringLiteral("ExportTextVariablesRecordDelimterCustom"),
            QString(),
            QStringLiteral("ExportTextVariablesProvidersName"),
            QStringLiteral("ExportTextVariablesProvidersEnabled")};
}

QString menuItem(const QString &stored, const QStringList &items, const QString &fallback)
{
    // Stored is tried first, then fallback, each against every item. The result is the item's own
    // spelling, so a stored text that differs only in letter case selects the item. The result is
    // empty when neither matches.
    for (const QString &text : {stored, fallback}) {
        for (const QString &item : items) {
            if (item.compare(text, Qt::CaseInsensitive) == 0)
                return item;
        }
    }
    return {};
}

// Only the CSV field item forces the record menu; the resolved record item is passed through
// unchanged for every other field item.
RecordMenu recordMenu(const QString &fieldDelimiterItem, const QString &recordDelimiterItem)
{
    if (fieldDelimiterItem == TextExportFormat::kCsvItem)
        return {TextExportFormat::kPcLinebreakItem, false};
    return {recordDelimiterItem, true};
}

QStringList splitSaved(const QString &text)
{
    // Without this guard, splitting an empty text would yield one empty item instead of none.
    if (text.isEmpty())
        return {};
    return text.split(kBreak);
}

Stored load(bool addressListMode)
{
    using namespace CorePreferences;
    const Keys k = keys(addressListMode);
    Stored stored;
    stored.selectedOnly = GetPrefsBoolValue(k.selectedOnly);
    // For variable lists includeHeaderRow keeps its false default.
    if (!k.includeHeaderRow.isEmpty())
        stored.includeHeaderRow = GetPrefsBoolValue(k.includeHeaderRow);
    stored.fieldDelimiterItem = menuItem(GetPrefsStrValue(k.fieldDelimiter), TextExportFormat::fieldDelimiterItems(),
                                         TextExportFormat::kCsvItem);
    // The stored record delimiter is resolved first, then replaced if CSV was chosen; its
    // preference key is left as it was.
    const RecordMenu record = recordMenu(stored.fieldDelimiterItem,
                                         menuItem(GetPrefsStrValue(k.recordDelimiter),
                                                  TextExportFormat::recordDelimiterItems(),
                                                  TextExportFormat::kPcLinebreakItem));
    stored.recordDelimiterItem = record.item;
    stored.recordDelimiterEnabled = record.enabled;
    stored.fieldDelimiterCustom = GetPrefsStrValue(k.fieldDelimiterCustom);
    stored.recordDelimiterCustom = GetPrefsStrValue(k.recordDelimiterCustom);
    if (!k.filterStatus.isEmpty())
        stored.filterStatus = GetPrefsStrValue(k.filterStatus);
    // Names and checks are split separately, so their counts can differ;
    // ExportFieldList::configure treats a name without a check as unchecked.
    stored.savedNames = splitSaved(GetPrefsStrValue(k.providersName));
    stored.savedChecks = splitSaved(GetPrefsStrValue(k.providersEnabled));
    return stored;
}

void storeSelectedOnly(bool addressListMode, bool checked)
{
    CorePreferences::SetPrefsValue(keys(addressListMode).selectedOnly, checked, false);
}

void storeIncludeHeaderRow(bool addressListMode, bool checked)
{
    const QString key = keys(addressListMode).includeHeaderRow;
    if (!key.isEmpty())
        CorePreferences::SetPrefsValue(key, checked, false);
}

void storeFieldDelimiter(bool addressListMode, const QString &item)
{
    CorePreferences::SetPrefsValue(keys(addressListMode).fieldDelimiter, item, false);
}

void storeRecordDelimiter(bool addressListMode, const QString &item)
{
    CorePreferences::SetPrefsValue(keys(addressListMode).recordDelimiter, item, false);
}

void storeFieldDelimiterCustom(bool addressListMode, const QString &text)
{
    CorePreferences::SetPrefsValue(keys(addressListMode).fieldDelimiterCustom, text, false);
}

void storeRecordDelimiterCustom(bool addressListMode, const QString &text)
{
    CorePreferences::SetPrefsValue(keys(addressListMode).recordDelimiterCustom, text, false);
}

void storeFilterStatus(bool addressListMode, const QString &text)
{
    const QString key = keys(addressListMode).filterStatus;
    if (!key.isEmpty())
        CorePreferences::SetPrefsValue(key, text, false);
}

void storeFields(bool addressListMode, const QStringList &names, const QList<bool> &checks)
{
    QStringList checkTexts;
    // Each check is written as "True" or "False", one per row, so splitSaved on the joined text
    // gives back one entry per row.
    for (const bool checked : checks)
        checkTexts.append(checked ? QStringLiteral("True") : QStringLiteral("False"));
    const Keys k = keys(addressListMode);
    // Both texts use the same kBreak separator and the same row order, which keeps the two lists'
    // positions aligned for load.
    CorePreferences::SetPrefsValue(k.providersName, names.join(kBreak), false);
    CorePreferences::SetPrefsValue(k.providersEnabled, checkTexts.join(kBreak), false);
}

} // namespace ExportSettings

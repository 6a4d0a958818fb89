// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// What the export window remembers of the last text export, separately for
// address lists and variable lists, in the preference store: every option
// is written the moment it changes, and a new window starts from the store.
// The delimiter keys are spelled "Delimter", as stored preferences have
// always carried them.
namespace ExportSettings {

inline const QString kBreak = QStringLiteral("[TVX-BREAK]");

struct Keys
{
    QString selectedOnly;
    // Empty for variable lists: they have no header row and no filter.
    QString includeHeaderRow;
    QString fieldDelimiter;
    QString recordDelimiter;
    QString fieldDelimiterCustom;
    QString recordDelimiterCustom;
    QString filterStatus;
    QString providersName;
    QString providersEnabled;
};

Keys keys(bool addressListMode);

// The options as the window shows them when it opens.
struct Stored
{
    bool selectedOnly = false;
    bool includeHeaderRow = false;
    // The menu items selected: the stored text's item, else the fallback.
    QString fieldDelimiterItem;
    QString recordDelimiterItem;
    // The record menu while CSV is chosen: "PC Linebreak", disabled; the
    // stored record delimiter is kept for a later non-CSV choice.
    bool recordDelimiterEnabled = true;
    QString fieldDelimiterCustom;
    QString recordDelimiterCustom;
    QString filterStatus;
    QStringList savedNames;
    QStringList savedChecks;
};

Stored load(bool addressListMode);

// The item of items whose text equals stored, letter case ignored; else the
// fallback's item; else empty (no row).
QString menuItem(const QString &stored, const QStringList &items, const QString &fallback);

// The record menu as the field menu's item leaves it.
struct RecordMenu
{
    QString item;
    bool enabled = true;
};
RecordMenu recordMenu(const QString &fieldDelimiterItem, const QString &recordDelimiterItem);

// The saved field list, one text per key: the items joined with
// "[TVX-BREAK]" (an empty text gives no item).
QStringList splitSaved(const QString &text);

// Writers, one per option; the window calls them only while it is not
// filling its own controls. An empty text removes its key.
void storeSelectedOnly(bool addressListMode, bool checked);
void storeIncludeHeaderRow(bool addressListMode, bool checked);
void storeFieldDelimiter(bool addressListMode, const QString &item);
void storeRecordDelimiter(bool addressListMode, const QString &item);
void storeFieldDelimiterCustom(bool addressListMode, const QString &text);
void storeRecordDelimiterCustom(bool addressListMode, const QString &text);
void storeFilterStatus(bool addressListMode, const QString &text);
void storeFields(bool addressListMode, const QStringList &names, const QList<bool> &checks);

} // namespace ExportSettings

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/QMAddressList.h"
#include "model/QMVariableList.h"
#include "platform/filesystem/FolderItem.h"
#include "platform/system/Failure.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The text export: the current list written as delimited text or CSV, one
// line per record, the chosen fields in the chosen order, lines joined by
// the record delimiter with none after the last. It runs on the main thread
// inside the Export button's action and keeps nothing.
namespace TextExportWriter {

struct Settings
{
    QString fieldDelimiterItem;
    QString fieldDelimiterCustom;
    QString recordDelimiterItem;
    QString recordDelimiterCustom;
    bool includeHeaderRow = false;
    // The status combo box's text (address lists only).
    QString statusFilter;
    // The checked rows of the field list, top to bottom.
    QStringList fields;

    bool csvMode() const;
};

// The proposed file name: the list's name, " Export" and ".csv" in CSV
// mode, else ".txt", cut to 255 UTF-8 bytes.
QString proposedName(const QString &listName, bool csvMode);

struct Outcome
{
    enum Kind {
        Text, // utf8 holds the file's contents
        NoRecords, // message says so; nothing is written
        NoFields, // message says so; nothing is written
    };
    Kind kind = Text;
    QString message;
    // The file's contents in UTF-8.
    QByteArray utf8;

    QString text() const { return QString::fromUtf8(utf8); }
};

// The file's text. selectedIds: the row tags of the selected rows of the
// record table, in table order, for "Selected records only" (an id that
// names no record is left out); none for every record in list order. A
// variable list has no header and no status filter.
Outcome build(const Settings &settings, const QMAddressList &list, const std::optional<QList<qint32>> &selectedIds);
Outcome build(const Settings &settings, const QMVariableList &list, const std::optional<QList<qint32>> &selectedIds);

// What exportTo did: a refusal, with its message for the caller to show,
// before anything touched the disk; or the text written, or not.
struct Exported
{
    Outcome::Kind kind = Outcome::Text;
    QString message;
    // The target holds the text; a failure left the target as it was and
    // says why in failure, for the window to show.
    bool written = false;
    Failure failure;
};

// Writes what build would give, as UTF-8 without a byte-order mark, a
// piece at a time straight into a new file beside the target that takes the
// target's place once whole (see FolderItemExtension::SafeReplacement).
Exported exportTo(const FolderItem &target, const Settings &settings, const QMAddressList &list,
                  const std::optional<QList<qint32>> &selectedIds);
Exported exportTo(const FolderItem &target, const Settings &settings, const QMVariableList &list,
                  const std::optional<QList<qint32>> &selectedIds);

} // namespace TextExportWriter

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FolderItem.h"
#include "import/GenericImportRecord.h"
#include "import/ImportFieldDestination.h"
#include "import/ImportFileText.h"
#include "import/ImportRun.h"
#include "platform/text/TextEncoding.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The delimited-text import pane without its widgets: the file's text, its
// split into rows and fields by the chosen delimiters, the column mapping
// and the record browser. The pane keeps its controls in step with this
// object and shows what it answers; nothing here is remembered beyond the
// import window.
//
// The mapping belongs to column positions, not to rows or files: it
// survives loading another file, another encoding and other delimiters.
class DelimitedTextImport
{
public:
    // The items of both delimiter menus, in menu order.
    static QStringList delimiterItems();
    static inline const QString kOther = QStringLiteral("Other:");

    // The delimiter a menu item stands for: a comma, a blank, a tab, the
    // line end every file is read with (LF), or the custom text as typed
    // for "Other:".
    static QString delimiter(const QString &item, const QString &customText);

    // Splits UTF-8 text into rows and fields. A record delimiter at the very
    // end adds no row, an empty line elsewhere is a row of one empty field,
    // and an empty text gives no row. An empty record delimiter keeps the
    // whole text as one row, an empty field delimiter each row as one field.
    // With removeQuotes, fields are read as RFC 4180 quoted values at the
    // chosen delimiters; a malformed one stays as written, quotes and all.
    static GenericImportRecords split(const QByteArray &utf8, const QString &recordDelimiter,
                                      const QString &fieldDelimiter, bool removeQuotes);

    // What the record browser under the grid shows.
    struct Browser
    {
        QString caption;
        bool importEnabled = false;
        bool previousEnabled = false;
        bool nextEnabled = false;
        // One grid row per field of the shown row, without limit.
        QStringList contents;

        bool operator==(const Browser &other) const = default;
    };

    // --- the pane's data ---
    QStringList xFieldAssignedDestinations = ImportFieldDestination::freshDestinations();
    qint32 iCurrentRecord = -1;
    QByteArray sFileData;
    GenericImportRecords xLoadedRecords;
    FolderItem FWorkingFile;

    // --- the split settings, as the controls show them ---
    QString recordDelimiterItem = QStringLiteral("Linebreak");
    QString recordDelimiterCustom;
    QString fieldDelimiterItem = QStringLiteral("Tab");
    QString fieldDelimiterCustom;
    bool stripQuotes = false;

    // Every column sent nowhere; called once as the import window opens.
    void ConfigureControls();

    // Reads the file and splits it. A nil file, a failed read or a refused
    // one (an empty file, an encoding without a converter) changes nothing;
    // the outcome carries the message to show for a refused one.
    ImportFileText::Outcome LoadFile(const FolderItem &file, const TextEncoding &encoding, const QString &label);
    // Splits sFileData again by the current settings and shows the first row.
    void ParseFileData();

    // Shows the row of that index; any index outside the rows shows none.
    Browser ShowRecord(qint32 index);
    Browser browser() const;
    Browser showPrevious() { return ShowRecord(iCurrentRecord - 1); }
    Browser showNext() { return ShowRecord(iCurrentRecord + 1); }

    // Whether the grid row can be mapped (positions 0 to 128).
    static bool canMap(qsizetype gridRow);
    // The "Map To" caption of a grid row; empty for a row that cannot be
    // mapped.
    QString mapCaption(qsizetype gridRow, bool addressListMode) const;
    // The menu of a grid row: "Nowhere", then what no column holds.
    QList<ImportFieldDestination::MenuItem> PopulateMenu(bool addressListMode,
                                                         const QStringList &extraFieldNames) const;
    // The user's choice from a grid row's menu; ignored for a row that
    // cannot be mapped.
    void assign(qsizetype gridRow, const QString &code);
    // Backspace or Delete on the selected grid row: true when it was a row
    // that can be mapped, its column now sent nowhere.
    bool clearDestination(qsizetype gridRow);

    // The run the Import button starts: every row, or only the one shown;
    // exactly one of the lists is given, by the window's mode.
    ImportRun::Job importJob(bool onlyThisRecord, const QMAddressListRef &addressList,
                             const QMVariableListRef &variableList) const;
};

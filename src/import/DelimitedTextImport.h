// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/GenericImportRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// How the delimited-text pane turns its file's text into rows: the items of
// its two delimiter menus, the delimiter each stands for, and the split. The
// pane (ccImportText) keeps the text, the rows, the mapping and the record
// browser.
namespace DelimitedTextImport {

// The items of both delimiter menus, in menu order.
QStringList delimiterItems();
inline const QString kOther = QStringLiteral("Other:");

// The delimiter a menu item stands for: a comma, a blank, a tab, the line
// end every file is read with (LF), or the custom text as typed for
// "Other:".
QString delimiter(const QString &item, const QString &customText);

// Splits UTF-8 text into rows and fields. A record delimiter at the very end
// adds no row, an empty line elsewhere is a row of one empty field, and an
// empty text gives no row. An empty record delimiter keeps the whole text as
// one row, an empty field delimiter each row as one field. Where the two
// delimiters overlap, the text is cut into rows first. With removeQuotes,
// fields are read as RFC 4180 quoted values at the chosen delimiters; a
// malformed one stays as written, quotes and all.
GenericImportRecords split(const QByteArray &utf8, const QString &recordDelimiter, const QString &fieldDelimiter,
                           bool removeQuotes);

} // namespace DelimitedTextImport

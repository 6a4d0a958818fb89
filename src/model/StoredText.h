// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/TextPool.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <pugixml.hpp>

// Readers of the URL-encoded texts of a record element, straight on the
// parsed nodes. They answer what XMLData::GetURLDecodedString and
// XMLData::GetArray answer with the decoder that makes text UTF-8, for a child
// element named plainly, without a view and a query per value: a list of
// 100,000 records is read through a million such texts.
namespace StoredText {

// The readers for the records of one load, which hand equal short texts of
// a column out as one shared string: a list repeats its statuses, first
// names, companies and custom values thousands of times, and each copy would
// cost an allocation. Strings are implicitly shared, so a record whose text
// changes later detaches its own copy and leaves the others as they are.
// Keep one reader for one load only: it holds on to the parsed document's
// bytes.
class SharedTexts
{
public:
    SharedTexts();
    // The text of the first child element called name, as the column's;
    // empty when there is none or it has no content.
    QString child(pugi::xml_node parent, const char *name, qsizetype column);
    // The texts of at most limit items (element name compared without regard
    // to letter case) of the first child element called listName, in order,
    // the first of them in firstColumn, the next in the column after it, and
    // so on; an item without content gives the empty text. Empty texts at
    // the end are left out, so the list is made once at the size a record
    // keeps.
    QList<QString> items(pugi::xml_node parent, const char *listName, const QByteArray &itemName,
                         qsizetype firstColumn, qsizetype limit);

private:
    QString decoded(const char *value, qsizetype column);

    ColumnTextPools m_columns;
};

} // namespace StoredText

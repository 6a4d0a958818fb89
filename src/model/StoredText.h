// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <pugixml.hpp>

// Readers of the URL-encoded texts of a record element, straight on the
// parsed nodes. They answer what XMLData::GetURLDecodedString and
// XMLData::GetArray answer with the decoder that makes text UTF-8, for a child
// element named plainly, without a view and a query per value: a list of
// 100,000 records is read through a million such texts.
namespace StoredText {

// The text of the first child element called name; empty when there is none
// or it has no content.
QString child(pugi::xml_node parent, const char *name);
// The texts of the items (element name compared without regard to letter
// case) of the first child element called listName, in order; an item
// without content gives the empty text.
QStringList items(pugi::xml_node parent, const char *listName, const QByteArray &itemName);

} // namespace StoredText

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FWDictionary.h"

#include <QString>
#include <QVariant>

#include <pugixml.hpp>

#include <optional>

// A dictionary of mixed values as one XML text and back. Every value is one
// element whose attribute "datatype" names its kind, so each comes back as a
// value of the same kind: Boolean, Color, GMTTimeStampTVX (a date), Double,
// Integer (32 bits), Dictionary, SmartFolderItemTVX (a SmartFolderItemRef),
// Picture (a QImage), Single, String and Array (a QVariantList). Keys become
// element names and come back as those names: "2024" as "_2024", "3D" as
// "_3D", "My Key" as "My_rKey".
namespace XMLExtension {

// The XML text of the dictionary under the root element "root"; the text of
// an empty document for nothing. Throws UnsupportedFormatException for values
// nested deeper than kMaxTypedDepth.
QString AsXMLStringTVX(const std::optional<FWDictionary> &dictionary);

// Appends at most one element for the value, named after the key, as the
// last child of the parent (a document or an element of one). Nil writes
// nothing; a kind without a marker writes an empty element.
void ToXMLStringTVX_ProcessDataType(pugi::xml_node parent, const QString &name, const QVariant &value);

// The entries of the text's first element; nothing for empty text or text
// that is not XML (the parse failure goes to the debug log).
std::optional<FWDictionary> AsDictionaryFromXMLStringTVX(const QString &text);

// The value of one element; nil for an unknown marker.
QVariant ToDictionaryFromXMLTVX_ParseNode(const pugi::xml_node &node);

// How deep dictionaries and arrays may nest inside one another. Reading stops
// there too (deeper values read as nil), so hostile text cannot exhaust the
// stack.
inline constexpr int kMaxTypedDepth = 200;

} // namespace XMLExtension

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

// Small pieces shared by the XML view, the XML writers and the typed
// dictionary text.
namespace XmlValueText {

// A number read from stored text as an unsigned 32-bit integer (a colour):
// the fraction is dropped, values beyond the range stop at its ends, and NaN
// gives 0.
quint32 toUInt32(double value);

// Element names compared the way list items are matched: letter case ignored.
bool namesEqual(const char *name, const QByteArray &other);

// XML text with nothing added between elements; a whole document comes with
// its XML declaration.
QString serialise(const pugi::xml_node &node);
QString serialise(const pugi::xml_document &document);

} // namespace XmlValueText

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

// The characters an element name may start with and hold, as the parser
// takes them: a code unit (byte of UTF-8 or unit of UTF-16) outside ASCII
// always counts as a letter.
constexpr bool isNameStart(unsigned c)
{
    return c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}
constexpr bool isNameChar(unsigned c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Element names compared the way list items are matched: letter case ignored.
bool namesEqual(const char *name, const QByteArray &other);

// XML text with nothing added between elements; a whole document comes with
// its XML declaration.
QString serialise(const pugi::xml_node &node);
QString serialise(const pugi::xml_document &document);

} // namespace XmlValueText

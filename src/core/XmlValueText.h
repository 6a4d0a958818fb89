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

// The parse options of every document the program reads. Whitespace is kept
// only where it is an element's whole content, so a value of blanks reads back
// as written while the indentation between elements does not turn into nodes.
// Line ends are not normalised: the writer stores a carriage return in a value
// as it is, and it must read back as written. The text an element starts with
// is kept in the element rather than in a node of its own: a list of 100,000
// records holds a million values, and their nodes were a third of the memory
// of reading it. Read that text through the two functions below, never
// through first_child().
constexpr unsigned kParseOptions =
    (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;

// The value of an element's first child, where text the element starts with
// counts as that child (it reads as the document is written); found is false
// when the element has no content at all. Any other node has no content.
const char *firstContent(const pugi::xml_node &element, bool &found);
// The same, without telling an element without content from an empty one.
inline const char *firstContent(const pugi::xml_node &element)
{
    bool found = false;
    return firstContent(element, found);
}
// True when the element starts with text, which then stands before its child
// nodes as one more child.
bool startsWithText(const pugi::xml_node &element);

// XML text with nothing added between elements; a whole document comes with
// its XML declaration.
QString serialise(const pugi::xml_node &node);
QString serialise(const pugi::xml_document &document);

} // namespace XmlValueText

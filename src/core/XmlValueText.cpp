// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/XmlValueText.h"

#include <cctype>
#include <cmath>
#include <limits>

namespace XmlValueText {

namespace {

class StringWriter : public pugi::xml_writer
{
public:
    void write(const void *data, size_t size) override
    {
        bytes.append(static_cast<const char *>(data), qsizetype(size));
    }
    QByteArray bytes;
};

} // namespace

quint32 toUInt32(double value)
{
    if (std::isnan(value) || value <= 0)
        return 0;
    if (value >= double(std::numeric_limits<quint32>::max()))
        return std::numeric_limits<quint32>::max();
    return quint32(value);
}

const char *firstContent(const pugi::xml_node &element, bool &found)
{
    found = false;
    if (element.type() != pugi::node_element)
        return "";
    // Elements have no value of their own: one that is there is the text the
    // element starts with, and it comes before every child.
    if (*element.value()) {
        found = true;
        return element.value();
    }
    if (const pugi::xml_node first = element.first_child()) {
        found = true;
        // A child element holds its own text, which is not this one's.
        return first.type() == pugi::node_element ? "" : first.value();
    }
    // An element whose only text decodes to nothing (a character reference
    // of NUL) still has content; without children this asks nothing more.
    found = startsWithText(element);
    return "";
}

bool startsWithText(const pugi::xml_node &element)
{
    return element.type() == pugi::node_element && (*element.value() || element.text().data() == element);
}

bool namesEqual(const char *name, const QByteArray &other)
{
    const char *b = other.constData();
    for (const char *a = name;; ++a, ++b) {
        const unsigned char ca = static_cast<unsigned char>(*a);
        const unsigned char cb = static_cast<unsigned char>(*b);
        if (ca >= 0x80 || cb >= 0x80)
            return QString::fromUtf8(name).compare(QString::fromUtf8(other), Qt::CaseInsensitive) == 0;
        if (ca == 0 || cb == 0)
            return ca == cb;
        if (ca != cb && std::tolower(ca) != std::tolower(cb))
            return false;
    }
}

QString serialise(const pugi::xml_node &node)
{
    StringWriter writer;
    node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return QString::fromUtf8(writer.bytes);
}

QString serialise(const pugi::xml_document &document)
{
    StringWriter writer;
    document.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return QString::fromUtf8(writer.bytes);
}

} // namespace XmlValueText

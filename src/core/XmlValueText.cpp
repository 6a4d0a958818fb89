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

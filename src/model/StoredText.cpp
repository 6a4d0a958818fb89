// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/StoredText.h"

#include "core/StringCoding.h"
#include "core/UniversalExtension.h"
#include "core/XmlValueText.h"

#include <QByteArrayView>

#include <cstring>

namespace StoredText {

QString decode(const char *raw)
{
    const QByteArrayView bytes(raw, qsizetype(std::strlen(raw)));
    if (bytes.isEmpty())
        return QString();
    if (bytes.isValidUtf8()) {
        if (!bytes.contains('%'))
            return QString::fromUtf8(bytes);
        const QByteArray decoded = StringCoding::DecodingFromURL(QByteArray::fromRawData(raw, bytes.size()));
        // Valid UTF-8 is read as UTF-8, as the general decoder reads it;
        // the escapes of other encodings take its full road below.
        if (QByteArrayView(decoded).isValidUtf8()) {
            QString text = QString::fromUtf8(decoded);
            if (decoded.contains('\0'))
                text.remove(QChar(0));
            return text;
        }
    }
    return UniversalExtension::DecodingFromURLTVX(QString::fromUtf8(bytes));
}

QString child(pugi::xml_node parent, const char *name)
{
    return decode(parent.child(name).first_child().value());
}

QStringList items(pugi::xml_node parent, const char *listName, const QByteArray &itemName)
{
    QStringList texts;
    for (const pugi::xml_node item : parent.child(listName).children()) {
        if (item.type() == pugi::node_element && XmlValueText::namesEqual(item.name(), itemName))
            texts.append(decode(item.first_child().value()));
    }
    return texts;
}

} // namespace StoredText

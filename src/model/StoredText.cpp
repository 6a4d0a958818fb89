// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/StoredText.h"

#include "core/UniversalExtension.h"
#include "core/XmlValueText.h"

namespace StoredText {

QString child(pugi::xml_node parent, const char *name)
{
    return UniversalExtension::DecodingFromURLTVX(parent.child(name).first_child().value());
}

QStringList items(pugi::xml_node parent, const char *listName, const QByteArray &itemName)
{
    QStringList texts;
    for (const pugi::xml_node item : parent.child(listName).children()) {
        if (item.type() == pugi::node_element && XmlValueText::namesEqual(item.name(), itemName))
            texts.append(UniversalExtension::DecodingFromURLTVX(item.first_child().value()));
    }
    return texts;
}

} // namespace StoredText

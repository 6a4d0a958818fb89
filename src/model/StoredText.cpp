// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/StoredText.h"

#include "core/UniversalExtension.h"
#include "core/XmlValueText.h"

#include <cstring>

namespace StoredText {

namespace {

// The pool's decoder. A stored value read from the document always ends
// with a nul right after its length.
QString decodedValue(const char *value, qsizetype)
{
    return UniversalExtension::DecodingFromURLTVX(value);
}

bool isItem(const pugi::xml_node &node, const QByteArray &itemName)
{
    return node.type() == pugi::node_element && XmlValueText::namesEqual(node.name(), itemName);
}

} // namespace

SharedTexts::SharedTexts()
    : m_columns(&decodedValue)
{
}

QString SharedTexts::decoded(const char *value, qsizetype column)
{
    return m_columns.text(column, value, qsizetype(std::strlen(value)));
}

QString SharedTexts::child(pugi::xml_node parent, const char *name, qsizetype column)
{
    return decoded(XmlValueText::firstContent(parent.child(name)), column);
}

QList<QString> SharedTexts::items(pugi::xml_node parent, const char *listName, const QByteArray &itemName,
                                  qsizetype firstColumn, qsizetype limit)
{
    const pugi::xml_node list = parent.child(listName);
    // Counted first, so the list is allocated once at its size.
    qsizetype count = 0;
    qsizetype held = 0;
    for (pugi::xml_node item = list.first_child(); item && count < limit; item = item.next_sibling()) {
        if (!isItem(item, itemName))
            continue;
        ++count;
        if (*XmlValueText::firstContent(item))
            held = count;
    }
    QList<QString> texts;
    if (held == 0)
        return texts;
    texts.reserve(held);
    for (pugi::xml_node item = list.first_child(); texts.size() < held; item = item.next_sibling()) {
        if (isItem(item, itemName))
            texts.append(decoded(XmlValueText::firstContent(item), firstColumn + texts.size()));
    }
    return texts;
}

} // namespace StoredText

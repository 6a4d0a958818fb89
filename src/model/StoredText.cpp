// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/StoredText.h"

#include "core/UniversalExtension.h"
#include "core/XmlValueText.h"

#include <cstring>

namespace StoredText {

namespace {

// Texts that repeat across records are short words and names; longer ones
// (addresses, notes) rarely repeat, and hashing them costs more than it saves.
constexpr qsizetype kLongestShared = 32;
// The bounds keep the tables small beside the records whatever the list
// holds: a column of unique values stops taking entries at its bound, and a
// list of thousands of fields shares only its first columns.
constexpr qsizetype kColumns = 64;
constexpr qsizetype kColumnEntries = 2048;
constexpr qsizetype kEntries = 16384;

bool isItem(const pugi::xml_node &node, const QByteArray &itemName)
{
    return node.type() == pugi::node_element && XmlValueText::namesEqual(node.name(), itemName);
}

} // namespace

QString child(pugi::xml_node parent, const char *name)
{
    return UniversalExtension::DecodingFromURLTVX(XmlValueText::firstContent(parent.child(name)));
}

QStringList items(pugi::xml_node parent, const char *listName, const QByteArray &itemName)
{
    QStringList texts;
    for (const pugi::xml_node item : parent.child(listName).children()) {
        if (isItem(item, itemName))
            texts.append(UniversalExtension::DecodingFromURLTVX(XmlValueText::firstContent(item)));
    }
    return texts;
}

QString SharedTexts::decoded(const char *value, qsizetype column)
{
    if (!*value)
        return QString();
    const qsizetype length = qsizetype(std::strlen(value));
    if (length > kLongestShared || column >= kColumns)
        return UniversalExtension::DecodingFromURLTVX(value);
    if (column >= m_columns.size())
        m_columns.resize(column + 1);
    QHash<QByteArrayView, QString> &table = m_columns[column];
    // The key is the stored bytes: equal bytes decode to equal text, and a
    // hit skips the decoding as well as the allocation.
    const QByteArrayView key(value, length);
    const auto found = table.constFind(key);
    if (found != table.constEnd())
        return found.value();
    QString text = UniversalExtension::DecodingFromURLTVX(value);
    if (table.size() < kColumnEntries && m_held < kEntries) {
        table.insert(key, text);
        ++m_held;
    }
    return text;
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

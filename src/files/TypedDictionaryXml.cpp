// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/TypedDictionaryXml.h"

#include "core/ExtensionDate.h"
#include "core/FWDate.h"
#include "core/FrameworkText.h"
#include "core/GlobalMethods.h"
#include "core/StringCoding.h"
#include "core/UniversalExtension.h"
#include "core/VariantKind.h"
#include "core/XMLData.h"
#include "core/XmlValueText.h"
#include "files/SmartFolderItemTVX.h"
#include "platform/system/FWErrors.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace XMLExtension {

namespace {

// Name of the attribute that every written value carries to tell its kind; the readers below skip
// any child element without it.
const char kMarker[] = "datatype";

// ---- writing --------------------------------------------------------------

// Everything that is neither nil, an object nor an array holds one value.
bool isSingleValueKind(int kind)
{
    // Nil, objects and every kind from VariantKind::Array upward are excluded, so arrays and
    // objects go to their own branches in Writer::process.
    return kind != VariantKind::Nil && kind != VariantKind::Object && kind < VariantKind::Array;
}

// The element kinds an array is written for: the single values but 64-bit
// integers, and objects.
bool isArrayElementKind(int kind)
{
    // An array of 64-bit integers is not written (its element stays empty and unmarked), although
    // a single 64-bit integer is written as "Integer".
    return kind != VariantKind::Int64 && (isSingleValueKind(kind) || kind == VariantKind::Object);
}

// A key as text, the way the program shows values as text.
QString keyText(const QVariant &key)
{
    if (key.typeId() == QMetaType::Bool)
        return FWText::BooleanText(key.toBool());
    return key.toString();
}

// The element name of a key: numbers get "_" in front, blanks become "_r",
// a leading digit gets "_" in front; the first rule that applies is the only
// one used. A name that is still no element name ("1_ra", "", "a/b") is
// mended further, as a text with such a name could never be read again.
QString elementName(const QString &key)
{
    // Example: "12" is numeric and becomes "_12"; "my key" becomes "my_rkey"; "3d" becomes "_3d";
    // "1 a" takes the blank rule to "1_ra", and then, since '1' cannot start a name, becomes
    // "_1_ra".
    QString name;
    if (FWText::IsNumeric(key))
        name = QLatin1Char('_') + key;
    else if (key.contains(QLatin1Char(' ')))
        name = QString(key).replace(QLatin1Char(' '), QLatin1String("_r"));
    else if (!key.isEmpty() && key.at(0) >= u'0' && key.at(0) <= u'9')
        name = QLatin1Char('_') + key;
    else
        name = key;

    // Characters that cannot be in a name become '_', so "a/b" becomes "a_b"; an empty key ends up
    // as "_". The reader uses the element name as the key, so these changes stay after a round
    // trip.
    for (QChar &c : name) {
        if (!XmlValueText::isNameChar(c.unicode()))
            c = u'_';
    }
    if (name.isEmpty() || !XmlValueText::isNameStart(name.at(0).unicode()))
        name.prepend(QLatin1Char('_'));
    return name;
}

// std::to_chars gives the shortest text that reads back to the same float, and it ignores the
// locale; 64 bytes are more than any float needs.
QString numberText(float value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// The image is saved as PNG into memory; if saving fails, the answer is empty.
QByteArray pictureBytes(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// The text and marker of a single value.
std::pair<QString, const char *> singleValue(const QVariant &value, int kind)
{
    // Dates are written as GMT time stamps. Both integer kinds go through a double and
    // FWText::ToInt32, so they share one "Integer" marker.
    switch (kind) {
    case VariantKind::Boolean:
        return {FWText::BooleanText(value.toBool()), "Boolean"};
    case VariantKind::Color:
        return {QString::number(StringCoding::Color2Integer(value.value<QColor>())), "Color"};
    case VariantKind::Date:
        return {ExtensionDate::GMTTimeStampTVX(value.value<FWDate>()), "GMTTimeStampTVX"};
    case VariantKind::Double:
        return {UniversalExtension::ToStringTVX(value.toDouble(), false, -1), "Double"};
    case VariantKind::Int32:
    case VariantKind::Int64:
        return {QString::number(FWText::ToInt32(value.toDouble())), "Integer"};
    case VariantKind::Single:
        return {numberText(value.toFloat()), "Single"};
    default:
        break;
    }
    // A byte array is URL-encoded as bytes and kept as Latin-1 text; any other value is
    // URL-encoded from its string form. Both are marked "String".
    if (value.typeId() == QMetaType::QByteArray)
        return {QString::fromLatin1(StringCoding::EncodingToURL(value.toByteArray())), "String"};
    return {StringCoding::EncodingToURL(value.toString()), "String"};
}

class Writer
{
public:
    // A nil or null value writes no element at all. Past kMaxTypedDepth it throws
    // UnsupportedFormatException, so writing stops rather than recursing without bound.
    void process(pugi::xml_node parent, const QString &name, const QVariant &value, int depth)
    {
        const int kind = VariantKind::of(value);
        if (kind == VariantKind::Nil || value.isNull())
            return;
        if (depth > kMaxTypedDepth)
            throw UnsupportedFormatException(QStringLiteral("The values are nested too deeply to be written."));
        // The element is appended before its kind is checked. A kind that no branch handles is
        // left as an empty element without a marker, and the readers skip it.
        pugi::xml_node element = parent.append_child(elementName(name).toUtf8().constData());

        if (isSingleValueKind(kind)) {
            const auto [text, marker] = singleValue(value, kind);
            element.append_child(pugi::node_pcdata).set_value(text.toUtf8().constData());
            element.append_attribute(kMarker).set_value(marker);
        } else if (value.metaType() == QMetaType::fromType<FWDictionary>()) {
            const FWDictionary dictionary = value.value<FWDictionary>();
            // Entries are written in the dictionary's own order, one level deeper; each key's name
            // is mended by elementName.
            for (int i = 0; i < dictionary.Count(); ++i)
                process(element, keyText(dictionary.Key(i)), dictionary.ValueAt(i), depth + 1);
            element.append_attribute(kMarker).set_value("Dictionary");
        } else if (value.metaType() == QMetaType::fromType<SmartFolderItemRef>()) {
            // A nil reference is an element without content, as any object
            // this format cannot write.
            if (const SmartFolderItemRef reference = value.value<SmartFolderItemRef>()) {
                const QString text = StringCoding::EncodingToURL(reference->GetXML());
                element.append_child(pugi::node_pcdata).set_value(text.toUtf8().constData());
                element.append_attribute(kMarker).set_value("SmartFolderItemTVX");
            }
        } else if (value.metaType() == QMetaType::fromType<QImage>()) {
            const QByteArray text = StringCoding::EncodingToURL(pictureBytes(value.value<QImage>()));
            // The length is passed explicitly, so the encoded bytes are copied in full without
            // relying on a terminator.
            element.append_child(pugi::node_pcdata).set_value(text.constData(), size_t(text.size()));
            element.append_attribute(kMarker).set_value("Picture");
        } else if (VariantKind::isArray(value) && isArrayElementKind(VariantKind::elementKind(value))) {
            const QVariantList items = VariantKind::elements(value);
            for (qsizetype i = 0; i < items.size(); ++i) {
                // Objects other than dictionaries have no place in an array
                // and leave a gap in the numbering.
                const QVariant &item = items.at(i);
                // Example: the items [dictionary, other object, dictionary] are written as array_0
                // and array_2. On reading, only their order counts, so they come back as two
                // items.
                if (VariantKind::of(item) == VariantKind::Object
                    && item.metaType() != QMetaType::fromType<FWDictionary>())
                    continue;
                process(element, QStringLiteral("array_") + QString::number(i), item, depth + 1);
            }
            element.append_attribute(kMarker).set_value("Array");
        }
        // Any other kind keeps its element empty and without marker.
    }
};

// ---- reading --------------------------------------------------------------

bool markerIs(const char *marker, const char *name)
{
    return XmlValueText::namesEqual(marker, QByteArray::fromRawData(name, qsizetype(std::strlen(name))));
}

// The number in an array element's name: what follows "array_", up to a
// further "array_".
qint32 arrayPosition(const QString &name)
{
    // Example: "array_12" gives 12 and "array_3array_4" gives 3; the prefix is matched in any
    // case. A name without the prefix gives 0.
    const QLatin1String prefix("array_");
    const qsizetype start = name.indexOf(prefix, 0, Qt::CaseInsensitive);
    if (start < 0)
        return 0;
    const qsizetype from = start + prefix.size();
    const qsizetype end = name.indexOf(prefix, from, Qt::CaseInsensitive);
    return FWText::ToInt32(FWText::Val(name.mid(from, end < 0 ? -1 : end - from)));
}

QVariant parseNode(const pugi::xml_node &node, int depth);

QVariant parseDictionary(const pugi::xml_node &node, int depth)
{
    FWDictionary dictionary;
    for (const pugi::xml_node child : node.children()) {
        // Only element children that carry a non-empty marker become entries. A value that fails
        // to parse is still stored here, as an invalid QVariant.
        if (child.type() == pugi::node_element && *child.attribute(kMarker).value())
            dictionary.setValue(QString::fromUtf8(child.name()), parseNode(child, depth + 1));
    }
    return QVariant::fromValue(dictionary);
}

QVariant parseArray(const pugi::xml_node &node, int depth)
{
    std::vector<std::pair<qint32, QVariant>> items;
    for (const pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_element && *child.attribute(kMarker).value())
            items.emplace_back(arrayPosition(QString::fromUtf8(child.name())), parseNode(child, depth + 1));
    }
    // The stable sort keeps document order among equal positions, for instance among several
    // children without "array_" in their name, which all sort as 0.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QVariantList values;
    values.reserve(qsizetype(items.size()));
    for (auto &item : items)
        values.append(std::move(item.second));
    return values;
}

QVariant parseNode(const pugi::xml_node &node, int depth)
{
    // A node nested too deeply reads as an invalid QVariant instead of recursing further.
    if (depth > kMaxTypedDepth)
        return QVariant();
    const char *marker = node.attribute(kMarker).value();
    bool found = false;
    const char *content = XmlValueText::firstContent(node, found);
    // Without content, the node reads as an empty dictionary or array when so marked. Otherwise it
    // reads as node.value(), which for an element pugixml answers as empty text.
    if (!found) {
        // An empty dictionary or array has no children, yet is still one.
        if (markerIs(marker, "Dictionary"))
            return QVariant::fromValue(FWDictionary());
        if (markerIs(marker, "Array"))
            return QVariantList();
        return QString::fromUtf8(node.value());
    }
    const QString text = QString::fromUtf8(content);
    if (markerIs(marker, "Boolean"))
        return GlobalMethods::CBool(text);
    // The colour is parsed as a number with FWText::Val and then narrowed to 32 unsigned bits
    // before it becomes a colour.
    if (markerIs(marker, "Color"))
        return StringCoding::Integer2Color(XmlValueText::toUInt32(FWText::Val(text)));
    if (markerIs(marker, "GMTTimeStampTVX")) {
        // A time stamp that does not parse gives an invalid QVariant rather than a default date.
        const std::optional<FWDate> date = ExtensionDate::GMTTimeStampToLocalDateTVX(text);
        return date ? QVariant::fromValue(*date) : QVariant();
    }
    if (markerIs(marker, "Double"))
        return FWText::Val(text);
    if (markerIs(marker, "Integer"))
        return FWText::ToInt32(FWText::Val(text));
    if (markerIs(marker, "Dictionary"))
        return parseDictionary(node, depth);
    if (markerIs(marker, "SmartFolderItemTVX")) {
        // The text is URL-decoded before the item is built from it; an item that cannot be created
        // gives an invalid QVariant.
        const SmartFolderItemRef reference = SmartFolderItemTVX::Create(UniversalExtension::DecodingFromURLTVX(text));
        return reference ? QVariant::fromValue(reference) : QVariant();
    }
    if (markerIs(marker, "Picture")) {
        const QImage picture = QImage::fromData(StringCoding::DecodingFromURL(text));
        // Bytes that are no readable image give an invalid QVariant.
        return picture.isNull() ? QVariant() : QVariant(picture);
    }
    if (markerIs(marker, "Single"))
        return float(FWText::Val(text));
    if (markerIs(marker, "String"))
        return UniversalExtension::DecodingFromURLTVX(text);
    if (markerIs(marker, "Array"))
        return parseArray(node, depth);
    // Unmarked content is returned as plain text; a marker this reader does not know gives an
    // invalid QVariant.
    if (!*marker)
        return text;
    return QVariant();
}

} // namespace

void ToXMLStringTVX_ProcessDataType(pugi::xml_node parent, const QString &name, const QVariant &value)
{
    // Writing starts at depth 0 under parent; each nested dictionary or array adds one level.
    Writer().process(parent, name, value, 0);
}

QString AsXMLStringTVX(const std::optional<FWDictionary> &dictionary)
{
    pugi::xml_document document;
    // Without a dictionary, the empty document is serialised; with one, the whole dictionary is
    // written as a single element named "root".
    if (dictionary)
        ToXMLStringTVX_ProcessDataType(document, QStringLiteral("root"), QVariant::fromValue(*dictionary));
    return XmlValueText::serialise(document);
}

QVariant ToDictionaryFromXMLTVX_ParseNode(const pugi::xml_node &node)
{
    return parseNode(node, 0);
}

std::optional<FWDictionary> AsDictionaryFromXMLStringTVX(const QString &text)
{
    // Empty text, or text that yields no root node, answers nullopt rather than an empty
    // dictionary.
    if (text.isEmpty())
        return std::nullopt;
    const XMLData view = XMLData::CreateFromString(text);
    const pugi::xml_node root = view.GetNode(QString());
    if (!root)
        return std::nullopt;
    FWDictionary dictionary;
    for (const pugi::xml_node child : root.children()) {
        if (child.type() != pugi::node_element)
            continue;
        // Top-level children start at depth 1. Values that come back invalid (unknown markers, bad
        // dates, pictures or items) are left out here, unlike in nested dictionaries.
        const QVariant value = parseNode(child, 1);
        if (value.isValid())
            dictionary.setValue(QString::fromUtf8(child.name()), value);
    }
    return dictionary;
}

} // namespace XMLExtension

// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of the stored formats: property lists and the preference file,
// the XML view, typed dictionaries and the list elements.
#include "FuzzChecks.h"
#include "FuzzSupport.h"

#include "core/UniversalExtension.h"
#include "core/XMLData.h"
#include "files/SmartFolderItemTVX.h"
#include "files/TypedDictionaryXml.h"
#include "model/QMAddressList.h"
#include "model/QMVariableList.h"
#include "platform/prefs/PlistStore.h"
#include "platform/prefs/PlistXml.h"
#include "platform/system/FWErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace FuzzChecks {

namespace {

// The preference store over the bytes as its file: what it reads is what
// the reader reads, a file it cannot read is never written, and a change
// to a readable file keeps every other key.
QString checkStore(const QByteArray &input, const PlistValue &value)
{
    // The store's own file path, which webPages also removes.
    const QString path = PlistStore::ownDomainFilePath();
    // The file is gone for one look first: a file replaced within the
    // timestamps' granularity could otherwise pass for the one last read.
    QFile::remove(path);
    // A store created after the file is removed must hold nothing.
    PlistStore store;
    if (!store.values().isEmpty())
        return QStringLiteral("the store holds values without a file");
    if (!writeFile(path, input))
        return QStringLiteral("cannot write the preference file");

    // Values are read after the file is written, so the store has to pick up a file that appeared
    // after it was created.
    const PlistDictionary values = store.values();
    // Blank input counts as a readable, empty file.
    const bool blank = input.trimmed().isEmpty();
    const bool dictionary = value.kind() == PlistValue::Kind::Dictionary;
    if (blank || dictionary) {
        if (!store.errorString().isEmpty())
            return QStringLiteral("a readable file gives the error ") + store.errorString();
        // The store must read the same dictionary as PlistXml::read, or an empty one for blank
        // input.
        if (values != (blank ? PlistDictionary() : value.toDictionary()))
            return QStringLiteral("the store reads other values than the reader");
        const QString key = QStringLiteral("fuzz key");
        // Setting the integer 7 must succeed and keep every key that was read.
        if (!store.setValue(key, PlistValue::fromInteger(7)))
            return QStringLiteral("a readable file cannot be changed: ") + store.errorString();
        PlistDictionary expected = values;
        expected.insert(key, PlistValue::fromInteger(7));
        if (store.values() != expected)
            return QStringLiteral("a change did not keep the other keys");
        return {};
    }
    // An unreadable file must give no values and a non-empty error.
    if (!values.isEmpty() || store.errorString().isEmpty())
        return QStringLiteral("an unreadable file gives values or no error");
    // Setting a value must fail, and the file bytes must stay exactly the input.
    if (store.setValue(QStringLiteral("k"), PlistValue::fromBool(true)) || fileBytes(path) != input)
        return QStringLiteral("an unreadable file was written over");
    return {};
}

// Names the getters are asked for: plain names, attributes and XPath forms,
// then the names the document itself uses.
QStringList queryNames(const XMLData &view)
{
    // Twelve fixed names, then the names of up to eight element children and up to four attributes
    // of the node returned for the empty name.
    QStringList names = {QString(),           QStringLiteral("a"),       QStringLiteral("@a"),
                         QStringLiteral("*"), QStringLiteral("a/b"),     QStringLiteral("//a"),
                         QStringLiteral("a[2]"), QStringLiteral("@*"),   QStringLiteral(".."),
                         QStringLiteral("text()"), QStringLiteral("x:y"), QStringLiteral("a b")};
    const pugi::xml_node node = view.GetNode(QString());
    int taken = 0;
    for (pugi::xml_node child = node.first_child(); child && taken < 8; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) {
            names.append(QString::fromUtf8(child.name()));
            ++taken;
        }
    }
    taken = 0;
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute && taken < 4;
         attribute = attribute.next_attribute(), ++taken)
        names.append(QLatin1Char('@') + QString::fromUtf8(attribute.name()));
    return names;
}

// Every getter on one name; the getters that read the same value in two
// ways must agree.
QString checkGetters(const XMLData &view, const QString &name)
{
    // A default with a leading control character; a result equal to it is treated as no value
    // found.
    const QString absent = QStringLiteral("\u0001absent");
    const QString raw = view.GetRawString(name, absent);
    (void)view.GetInteger(name, -1);
    (void)view.GetDouble(name, -1);
    (void)view.GetBoolean(name, true);
    (void)view.GetColor(name, QColor());
    (void)view.GetDate(name, std::nullopt);
    (void)view.GetHTMLDecodedString(name, absent);
    (void)view.GetArray(name, QStringLiteral("i"), true, false);
    (void)view.GetArray(name, QStringLiteral("i"), false, false);
    (void)view.GetRawStrings(name);
    (void)view.GetAttribute(name, absent);
    (void)XMLExtension::GetFile(view, name, FolderItem());
    (void)view.GetNode(name);
    const XMLData sub = view.GetXMLData(name);
    (void)sub.GetElementName();
    (void)sub.ToString();
    // When HasValue is false, the raw getter must return the default.
    if (!view.HasValue(name) && raw != absent)
        return QStringLiteral("a value without a match for ") + name;

    const QString text = view.GetURLDecodedString(name, absent, false);
    const QString plain = view.GetURLDecodedString(name, absent, true);
    const QByteArray bytes = view.GetURLDecodedBytes(name, absent.toLatin1());
    // Plain decoding (the true flag) must equal the decoded bytes read as Latin-1.
    if (plain != QString::fromLatin1(bytes))
        return QStringLiteral("plain URL decoding and the decoded bytes differ for ") + name;
    // Without the flag, decoding must match DecodingFromURLTVX applied to the raw value, and an
    // absent value must stay the default.
    if (raw != absent && text != UniversalExtension::DecodingFromURLTVX(raw))
        return QStringLiteral("URL decoding of the value differs from the decoder's for ") + name;
    if (raw == absent && text != absent)
        return QStringLiteral("a decoded value without a raw one for ") + name;
    return {};
}

// The FWDictionary's index against its own comparison of keys.
QString checkKeyIndex(const FWDictionary &dictionary)
{
    // Each key must be found at its own index, both as stored and, for strings, case-folded. No
    // earlier key may equal it under keysEqual. The pairwise search stops past index 199, which
    // bounds it at 19,900 comparisons.
    for (int i = 0; i < dictionary.Count(); ++i) {
        const QVariant key = dictionary.Key(i);
        if (dictionary.indexOf(key) != i)
            return QStringLiteral("a key is not found at its place");
        if (key.typeId() == QMetaType::QString
            && dictionary.indexOf(key.toString().toCaseFolded()) != i)
            return QStringLiteral("a key in other letters is not found");
        for (int j = 0; j < i && i < 200; ++j) {
            if (FWDictionary::keysEqual(dictionary.Key(j), key))
                return QStringLiteral("one key is held twice");
        }
    }
    return {};
}

// A record's values against the list's names, found both ways.
QString checkRecordValues(const QStringList &fieldNames, const FieldValueMap &values)
{
    // The distinct names, in first-seen order. ["a","b","a"] gives ["a","b"], and the record's
    // names must begin with "a", "b".
    QStringList unique;
    for (const QString &name : fieldNames) {
        if (!unique.contains(name))
            unique.append(name);
        if (unique.size() > 300)
            break; // enough for the check, and it stays linear
    }
    if (values.names().mid(0, unique.size()) != unique)
        return QStringLiteral("a record's names are not the list's");
    // For the first 300 values, lookup by name must give the same position and the same value as
    // lookup by index.
    for (qsizetype i = 0; i < values.size() && i < 300; ++i) {
        if (values.indexOf(values.nameAt(i)) != i || values.value(values.nameAt(i)) != values.valueAt(i))
            return QStringLiteral("a record's value is not found by its name");
    }
    return {};
}

// Uses the root element when it is named List, otherwise its List child if there is one, otherwise
// the root.
XMLData listElement(const QByteArray &input)
{
    const XMLData view = XMLData::CreateFromString(QString::fromUtf8(input));
    if (view.GetElementName() == u"List")
        return view;
    const XMLData child = view.GetXMLData(QStringLiteral("List"));
    return child.Exists() ? child : view;
}

} // namespace

// Reading must give exactly one of a value or an error. A value must write, read back equal, and
// write again to the same bytes. The store check follows in every case.
QString plist(const QByteArray &input)
{
    QString error;
    const PlistValue value = PlistXml::read(input, &error);
    if (value.isNull() && error.isEmpty())
        return QStringLiteral("no value and no error");
    if (!value.isNull()) {
        if (!error.isEmpty())
            return QStringLiteral("a value and an error");
        const QByteArray xml = PlistXml::write(value, &error);
        if (xml.isEmpty())
            return QStringLiteral("a value read cannot be written: ") + error;
        const PlistValue back = PlistXml::read(xml, &error);
        if (back != value)
            return QStringLiteral("the written value reads back different: ") + error;
        if (PlistXml::write(back) != xml)
            return QStringLiteral("writing again gives other bytes");
    }
    return checkStore(input, value);
}

QString xmlData(const QByteArray &input)
{
    const XMLData view = XMLData::CreateFromString(QString::fromUtf8(input));
    // Input that yields no node passes.
    if (!view.Exists())
        return {};
    for (const QString &name : queryNames(view)) {
        if (const QString failure = checkGetters(view, name); !failure.isEmpty())
            return failure;
    }
    // The text of a node parses to the same text again.
    const QString text = view.ToString();
    // The node's text must parse and serialize back to exactly the same text.
    const XMLData again = XMLData::CreateFromString(text);
    if (!again.Exists() || again.ToString() != text)
        return QStringLiteral("the node's text does not read back as itself");
    return {};
}

QString typedDictionary(const QByteArray &input)
{
    const std::optional<FWDictionary> read = XMLExtension::AsDictionaryFromXMLStringTVX(QString::fromUtf8(input));
    // Input that does not read as a dictionary passes.
    if (!read)
        return {};
    if (const QString failure = checkKeyIndex(*read); !failure.isEmpty())
        return failure;
    // Keys become element names, so the first writing may rename (and so
    // merge) keys; from then on writing and reading change nothing.
    try {
        // The first write may change the keys, so the bytes compared are those of the second and
        // third writes; an FWException thrown by any write fails the check.
        const QString first = XMLExtension::AsXMLStringTVX(read);
        const std::optional<FWDictionary> second = XMLExtension::AsDictionaryFromXMLStringTVX(first);
        if (!second)
            return QStringLiteral("the written dictionary does not read");
        const QString written = XMLExtension::AsXMLStringTVX(second);
        const std::optional<FWDictionary> third = XMLExtension::AsDictionaryFromXMLStringTVX(written);
        if (!third || XMLExtension::AsXMLStringTVX(third) != written)
            return QStringLiteral("writing what was read again changes it");
    } catch (const FWException &) {
        return QStringLiteral("a dictionary that was read cannot be written");
    }
    return {};
}

QString addressList(const QByteArray &input)
{
    // Records are checked against the list's extra field names. The list is then saved into a
    // fresh document, loaded back from its first child, and must give the same records.
    const XMLData element = listElement(input);
    if (!element.Exists())
        return {};
    QMAddressList list;
    list.Load(element);
    for (const QMContactEntryRef &record : std::as_const(list.Records)) {
        if (const QString failure = checkRecordValues(list.ExtraFieldNames, record->ExtraFieldValues);
            !failure.isEmpty())
            return failure;
    }
    pugi::xml_document document;
    list.Save(document);
    QMAddressList again;
    again.Load(XMLData(document.first_child()));
    return sameRecords(list, again);
}

QString variableList(const QByteArray &input)
{
    // The list is saved into a fresh document and loaded back from its first child; the values
    // must come out the same.
    const XMLData element = listElement(input);
    if (!element.Exists())
        return {};
    QMVariableList list;
    list.Load(element);
    pugi::xml_document document;
    list.Save(document);
    QMVariableList again;
    again.Load(XMLData(document.first_child()));
    return sameValues(list, again);
}

} // namespace FuzzChecks

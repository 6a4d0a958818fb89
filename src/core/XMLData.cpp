// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/XMLData.h"

#include "core/FrameworkText.h"
#include "core/GlobalMethods.h"
#include "core/StringCoding.h"
#include "core/UniversalExtension.h"
#include "core/XmlValueText.h"
#include "platform/system/DebugLog.h"

#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>

#include <cstring>
#include <new>

namespace {

using XmlValueText::kParseOptions;

// A name the fast path answers exactly as XPath would: no prefix, no
// operators, nothing but one element name.
bool isPlainName(const char *name)
{
    const auto start = static_cast<unsigned char>(*name);
    if (start == ':' || !XmlValueText::isNameStart(start))
        return false;
    for (const char *p = name + 1; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == ':' || !XmlValueText::isNameChar(c))
            return false;
    }
    return true;
}

// Documents hold many thousands of records, and every record is read through
// a dozen getters: the names the readers use (a child element or an attribute
// of the wrapped node) are answered by walking the node directly, and only
// other expressions pay for compiling an XPath query.
class Query
{
public:
    explicit Query(const QString &name)
    {
        // Names are short ASCII words; converting them without the heap keeps
        // a getter's cost down to the walk itself.
        bool ascii = true;
        for (const QChar c : name) {
            if (c.unicode() == 0) {
                m_kind = Kind::Nothing; // no node name holds a NUL
                return;
            }
            ascii = ascii && c.unicode() < 0x80;
        }
        if (ascii) {
            m_text.resize(name.size() + 1);
            for (qsizetype i = 0; i < name.size(); ++i)
                m_text[i] = char(name.at(i).unicode());
        } else {
            const QByteArray utf8 = name.toUtf8();
            m_text.resize(utf8.size() + 1);
            std::memcpy(m_text.data(), utf8.constData(), size_t(utf8.size()));
        }
        m_text[m_text.size() - 1] = '\0';
        const char *text = m_text.constData();
        if (text[0] == '@' && isPlainName(text + 1))
            m_kind = Kind::Attribute;
        else if (isPlainName(text))
            m_kind = Kind::Element;
    }

    pugi::xpath_node first(const pugi::xpath_node &context) const
    {
        switch (m_kind) {
        case Kind::Element:
            return pugi::xpath_node(context.node().child(m_text.constData()));
        case Kind::Attribute:
            return pugi::xpath_node(context.node().attribute(m_text.constData() + 1), context.node());
        case Kind::Nothing:
            return {};
        case Kind::XPath:
            break;
        }
        try {
            const pugi::xpath_query query(m_text.constData());
            return query.evaluate_node(context);
        } catch (const pugi::xpath_exception &) {
            return {};
        }
    }

    template<typename Visit>
    void each(const pugi::xpath_node &context, Visit visit) const
    {
        switch (m_kind) {
        case Kind::Element:
            for (pugi::xml_node child = context.node().child(m_text.constData()); child;
                 child = child.next_sibling(m_text.constData()))
                visit(pugi::xpath_node(child));
            return;
        case Kind::Attribute:
            if (const pugi::xml_attribute attribute = context.node().attribute(m_text.constData() + 1))
                visit(pugi::xpath_node(attribute, context.node()));
            return;
        case Kind::Nothing:
            return;
        case Kind::XPath:
            break;
        }
        pugi::xpath_node_set matches;
        try {
            const pugi::xpath_query query(m_text.constData());
            matches = query.evaluate_node_set(context);
        } catch (const pugi::xpath_exception &) {
            return;
        }
        matches.sort();
        for (const pugi::xpath_node &match : matches)
            visit(match);
    }

private:
    enum class Kind { Element, Attribute, XPath, Nothing };
    QVarLengthArray<char, 64> m_text; // NUL-terminated UTF-8
    Kind m_kind = Kind::XPath;
};

// The value a match stands for: an attribute's value, or the value of an
// element's first child. found is false for an element without content and
// for every other kind of node.
const char *matchValue(const pugi::xpath_node &match, bool &found)
{
    if (const pugi::xml_attribute attribute = match.attribute()) {
        found = true;
        return attribute.value();
    }
    return XmlValueText::firstContent(match.node(), found);
}

// The value is decoded from the parser's own UTF-8 bytes.
QString decodeUrl(const char *value, bool plainDecoding)
{
    if (plainDecoding)
        return QString::fromLatin1(StringCoding::DecodingFromURL(QString::fromUtf8(value)));
    return UniversalExtension::DecodingFromURLTVX(value);
}

// Handed to the caller that asked for the failure, else logged.
void report(const QString &text, Failure *failure)
{
    if (failure)
        *failure = Failure(text);
    else
        DebugLog::write(text);
}

XMLData viewOfRoot(std::shared_ptr<pugi::xml_document> document)
{
    // The root is the first element: a leading comment or processing
    // instruction must not make a whole document read as defaults.
    const pugi::xml_node root = document->document_element();
    if (!root)
        return XMLData();
    return XMLData(root, std::move(document));
}

} // namespace

XMLData::XMLData(pugi::xml_node node, std::shared_ptr<const Document> document)
    : m_document(std::move(document)), m_node(node)
{
}

XMLData::XMLData(pugi::xpath_node node, std::shared_ptr<const Document> document)
    : m_document(std::move(document)), m_node(node)
{
}

XMLData XMLData::CreateFromString(const QString &text, Failure *failure)
{
    if (failure)
        *failure = Failure();
    if (text.isEmpty())
        return XMLData();
    // The document parses the UTF-8 text in place and keeps the buffer with
    // it, rather than copying a text that may be tens of megabytes.
    struct Parsed
    {
        QByteArray utf8;
        pugi::xml_document document;
    };
    auto parsed = std::make_shared<Parsed>();
    parsed->utf8 = text.toUtf8();
    std::shared_ptr<pugi::xml_document> document(parsed, &parsed->document);
    const pugi::xml_parse_result result = document->load_buffer_inplace(
        parsed->utf8.data(), size_t(parsed->utf8.size()), kParseOptions, pugi::encoding_utf8);
    if (!result) {
        report(QStringLiteral("The string could not be parsed as XML.\n\n"
                              "Defaults will be used if applicable.\n\n"
                              "Error Code: ")
                   + QString::number(int(result.status)),
               failure);
        return XMLData();
    }
    return viewOfRoot(std::move(document));
}

XMLData XMLData::CreateFromFile(const FolderItem &file, Failure *failure)
{
    if (failure)
        *failure = Failure();
    if (file.isNull() || !file.exists())
        return XMLData();
    auto document = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result result = document->load_file(QFile::encodeName(file.path()).constData(),
                                                              kParseOptions);
    // The parser answers a lack of memory rather than throwing it; the
    // callers end the open or import on it with their own message. A
    // folder read as a file looks endless to it, and is only unreadable.
    if (result.status == pugi::status_out_of_memory && QFileInfo(file.path()).isFile())
        throw std::bad_alloc();
    if (!result) {
        report(QStringLiteral("The file \"") + file.displayName()
                   + QStringLiteral("\" could not be read.\n\n"
                                    "The current user may not have permissions to read this file, or the XML "
                                    "syntax could be invalid. Defaults will be used if applicable.\n\n"
                                    "Error Code:")
                   + QString::number(int(result.status)),
               failure);
        return XMLData();
    }
    return viewOfRoot(std::move(document));
}

QString XMLData::GetVariable(const QString &name, bool &found) const
{
    found = false;
    if (!m_node)
        return QString();
    const char *value = matchValue(Query(name).first(m_node), found);
    return found ? QString::fromUtf8(value) : QString();
}

QString XMLData::GetRawString(const QString &name, const QString &defaultValue) const
{
    bool found = false;
    QString text = GetVariable(name, found);
    return found ? text : defaultValue;
}

qint32 XMLData::GetInteger(const QString &name, qint32 defaultValue) const
{
    bool found = false;
    const QString text = GetVariable(name, found);
    return found ? FWText::ToInt32(FWText::Val(text)) : defaultValue;
}

double XMLData::GetDouble(const QString &name, double defaultValue) const
{
    bool found = false;
    const QString text = GetVariable(name, found);
    return found ? FWText::Val(text) : defaultValue;
}

bool XMLData::GetBoolean(const QString &name, bool defaultValue) const
{
    bool found = false;
    const QString text = GetVariable(name, found);
    return found ? GlobalMethods::CBool(text) : defaultValue;
}

QString XMLData::GetURLDecodedString(const QString &name, const QString &defaultValue, bool plainDecoding) const
{
    if (!m_node)
        return defaultValue;
    bool found = false;
    const char *value = matchValue(Query(name).first(m_node), found);
    return found ? decodeUrl(value, plainDecoding) : defaultValue;
}

QByteArray XMLData::GetURLDecodedBytes(const QString &name, const QByteArray &defaultValue) const
{
    bool found = false;
    const QString text = GetVariable(name, found);
    return found ? StringCoding::DecodingFromURL(text) : defaultValue;
}

QColor XMLData::GetColor(const QString &name, const QColor &defaultValue) const
{
    bool found = false;
    const QString text = GetVariable(name, found);
    return found ? StringCoding::Integer2Color(XmlValueText::toUInt32(FWText::Val(text))) : defaultValue;
}

std::optional<FWDate> XMLData::GetDate(const QString &name, const std::optional<FWDate> &defaultValue) const
{
    bool found = false;
    const QString text = GetVariable(name, found);
    if (!found)
        return defaultValue;
    return FWDate::fromTotalSeconds(FWText::Val(text));
}

QString XMLData::GetHTMLDecodedString(const QString &name, const QString &defaultValue) const
{
    bool found = false;
    const QString text = GetVariable(name, found);
    return found ? StringCoding::DecodingFromHTML(text) : defaultValue;
}

pugi::xml_node XMLData::GetNode(const QString &name) const
{
    if (!m_node || name.isEmpty())
        return m_node.node();
    return Query(name).first(m_node).node();
}

XMLData XMLData::GetXMLData(const QString &name) const
{
    if (!m_node)
        return XMLData();
    if (name.isEmpty())
        return *this;
    const pugi::xpath_node match = Query(name).first(m_node);
    if (!match)
        return XMLData();
    return XMLData(match, m_document);
}

bool XMLData::HasValue(const QString &name) const
{
    return m_node && Query(name).first(m_node);
}

QStringList XMLData::GetArray(const QString &listName, const QString &itemName, bool urlDecode,
                              bool plainDecoding) const
{
    QStringList entries;
    const pugi::xml_node list = GetNode(listName);
    if (!list)
        return entries;
    const QByteArray item = itemName.toUtf8();
    for (const pugi::xml_node child : list.children()) {
        if (child.type() != pugi::node_element || !XmlValueText::namesEqual(child.name(), item))
            continue;
        const char *entry = XmlValueText::firstContent(child);
        entries.append(urlDecode ? decodeUrl(entry, plainDecoding) : QString::fromUtf8(entry));
    }
    return entries;
}

QStringList XMLData::GetRawStrings(const QString &name) const
{
    QStringList values;
    if (!m_node)
        return values;
    Query(name).each(m_node, [&values](const pugi::xpath_node &match) {
        bool found = false;
        const char *value = matchValue(match, found);
        if (found)
            values.append(QString::fromUtf8(value));
    });
    return values;
}

QString XMLData::GetAttribute(const QString &attributeName, const QString &defaultValue) const
{
    const char *value = m_node.node().attribute(attributeName.toUtf8().constData()).value();
    return *value ? QString::fromUtf8(value) : defaultValue;
}

QString XMLData::GetElementName() const
{
    if (const pugi::xml_attribute attribute = m_node.attribute())
        return QString::fromUtf8(attribute.name());
    return QString::fromUtf8(m_node.node().name());
}

QString XMLData::ToString() const
{
    if (const pugi::xml_attribute attribute = m_node.attribute()) {
        // An attribute alone is written the way it stands in its element.
        return QString::fromUtf8(attribute.name()) + QStringLiteral("=\"")
               + QString::fromUtf8(attribute.value()).toHtmlEscaped() + QLatin1Char('"');
    }
    if (!m_node)
        return QString();
    return XmlValueText::serialise(m_node.node());
}

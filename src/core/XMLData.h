// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FWDate.h"
#include "platform/filesystem/FolderItem.h"
#include "platform/system/Failure.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <memory>
#include <optional>

// A read-only view of one node of a parsed XML document, with typed getters
// that answer the caller's default whenever a value is missing, empty or
// unreadable. Every document and list format of the program is read this
// way, so a damaged file loads with defaults instead of failing.
//
// A name passed to a getter selects nodes relative to the wrapped node: a
// plain element name picks child elements of that name, "@name" an attribute
// of the wrapped node, and anything else is evaluated as an XPath expression
// (an expression that does not compile selects nothing). The first match is
// the one read.
//
// A view keeps its document alive, and so does every view taken from it.
// The raw nodes handed out by GetNode() do not: keep a view while using them.
class XMLData
{
public:
    using Document = pugi::xml_document;

    // The empty view: Exists() is false and every getter answers its default.
    XMLData() = default;
    // A view of a node (or attribute) of a document; pass the document's
    // owner when the view should keep it alive.
    explicit XMLData(pugi::xml_node node, std::shared_ptr<const Document> document = {});
    XMLData(pugi::xpath_node node, std::shared_ptr<const Document> document);

    // Parse text or a file. A failure gives the empty view and its words: in
    // failure when given, for the caller to show, else in the debug log.
    // Empty text, a nil file and a missing file give the empty view and no
    // failure.
    static XMLData CreateFromString(const QString &text, Failure *failure = nullptr);
    static XMLData CreateFromFile(const FolderItem &file, Failure *failure = nullptr);

    QString GetRawString(const QString &name, const QString &defaultValue) const;
    qint32 GetInteger(const QString &name, qint32 defaultValue) const;
    double GetDouble(const QString &name, double defaultValue) const;
    bool GetBoolean(const QString &name, bool defaultValue) const;
    // plainDecoding: the decoded bytes as they are (read as Latin-1, one
    // character per byte); otherwise the decoded text made UTF-8.
    QString GetURLDecodedString(const QString &name, const QString &defaultValue, bool plainDecoding) const;
    // The decoded bytes of a URL-encoded value that holds data, not text.
    QByteArray GetURLDecodedBytes(const QString &name, const QByteArray &defaultValue) const;
    QColor GetColor(const QString &name, const QColor &defaultValue) const;
    std::optional<FWDate> GetDate(const QString &name, const std::optional<FWDate> &defaultValue) const;
    QString GetHTMLDecodedString(const QString &name, const QString &defaultValue) const;

    // The first match itself (the wrapped node for an empty name); a null
    // node when nothing matches or the match is an attribute.
    pugi::xml_node GetNode(const QString &name) const;
    // A view of the first match (of this node for an empty name); the empty
    // view when nothing matches. Never fails.
    XMLData GetXMLData(const QString &name) const;

    bool Exists() const { return bool(m_node); }
    // True when the name matches anything, even an element without content.
    bool HasValue(const QString &name) const;

    // The entries of the list element: every child named itemName (letter
    // case ignored) gives one entry, an empty item an empty entry.
    QStringList GetArray(const QString &listName, const QString &itemName, bool urlDecode,
                         bool plainDecoding) const;
    // The values of every match, in document order; matches without content
    // give nothing.
    QStringList GetRawStrings(const QString &name) const;

    // The wrapped node's own attribute; the default when it is missing or
    // empty. The name is taken literally, not as a query.
    QString GetAttribute(const QString &attributeName, const QString &defaultValue) const;
    QString GetElementName() const;
    // The wrapped node as XML text.
    QString ToString() const;

    // The text of the first match; found is false when there is no match or
    // the match has no content. Every getter reads through it, and so do the
    // getters of stored file references, which live with the reference
    // (XMLExtension::GetFile and GetSmartFile in files/SmartFolderItemTVX.h).
    QString GetVariable(const QString &name, bool &found) const;

private:
    // The raw UTF-8 value, for getters that only need the bytes.
    const char *lookupRaw(const QString &name, bool &found) const;

    std::shared_ptr<const Document> m_document;
    pugi::xpath_node m_node;
};

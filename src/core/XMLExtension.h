// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FWDate.h"
#include "platform/filesystem/FolderItem.h"
#include "platform/filesystem/TempFiles.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <optional>

// Writers of the element form every document and list format uses: one child
// element per value, holding the value as text, in exactly the shape the
// getters of XMLData read back. They append; an existing element of the same
// name is left alone (and is the one a getter reads first).
//
// Every writer throws std::bad_alloc when the tree has no room for what it
// appends. The XML library itself answers a lack of memory with a node or
// value that is not there, and a tree written on regardless would be a
// shortened file; so every element of a tree that is written goes through
// these writers or appendElement, never through append_child alone.
namespace XMLExtension {

// The new last child element of parent, a node of a document.
pugi::xml_node appendElement(pugi::xml_node parent, const char *name);

void SetString(pugi::xml_node node, const QString &name, const QString &text, bool urlEncode);
// Data whose bytes must come back unchanged, URL-encoded; read back with
// XMLData::GetURLDecodedBytes.
void SetURLEncodedBytes(pugi::xml_node node, const QString &name, const QByteArray &bytes);
void SetInteger(pugi::xml_node node, const QString &name, qint32 value);
// No date, no element.
void SetDate(pugi::xml_node node, const QString &name, const std::optional<FWDate> &date);
void SetColor(pugi::xml_node node, const QString &name, const QColor &colour);
void SetBoolean(pugi::xml_node node, const QString &name, bool value);
// An element listName holding one itemName element per entry; nothing at all
// for an empty list.
void SetArray(pugi::xml_node node, const QString &listName, const QString &itemName, const QStringList &entries,
              bool urlEncode);

// Saves the document in the target's place through a temporary file, so a
// failed save never leaves a half-written target, nor the temporary file.
// A failure answers its words for the caller to show or log, a failure of
// the file system with its reason and the file it concerns; a nil target
// fails with nothing to tell (Failure::untold). On success the target
// refers to the new file, which replaces an existing one with its
// permissions or is created with those access gives, and folderSynced, when
// given, tells whether its folder reached the disk too. The type and
// creator codes are kept for callers; Linux files carry none.
Failure ApplyXMLFile(const pugi::xml_document *document, FolderItem &target, const QString &typeCode = QString(),
                     const QString &creatorCode = QString(),
                     FolderItemExtension::NewFileAccess access = FolderItemExtension::NewFileAccess::AsAnyNewFile,
                     bool *folderSynced = nullptr);

} // namespace XMLExtension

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
namespace XMLExtension {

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
// permissions or is created with those access gives. The type and creator
// codes are kept for callers; Linux files carry none.
Failure ApplyXMLFile(const pugi::xml_document *document, FolderItem &target, const QString &typeCode = QString(),
                     const QString &creatorCode = QString(),
                     FolderItemExtension::NewFileAccess access = FolderItemExtension::NewFileAccess::AsAnyNewFile);

} // namespace XMLExtension

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/QMAddressList.h"
#include "model/QMVariableList.h"
#include "platform/filesystem/FolderItem.h"
#include "platform/system/Failure.h"

#include <pugixml.hpp>

#include <memory>

// List files carry one list out of a document, for another document to
// import as a new list: an XML document whose root, QMAddressListDocument
// or QMVariableListDocument, holds the list's "List" element exactly as the
// message document stores it (no ids, no delivery flags).
namespace ListFileExport {

inline const QString kAddressListExtension = QStringLiteral(".qmal");
inline const QString kVariableListExtension = QStringLiteral(".qmvl");
// The save dialog's title.
inline const QString kDialogTitle = QStringLiteral("Exported List");

std::unique_ptr<pugi::xml_document> document(const QMAddressList &list);
std::unique_ptr<pugi::xml_document> document(const QMVariableList &list);

// The proposed names: "Leads Export.qmal", "Greetings Export.qmvl".
QString proposedName(const QMAddressList &list);
QString proposedName(const QMVariableList &list);

// Writes the file through a temporary file put in the target's place, so a
// failure leaves the target as it was and answers its words, for the window
// to show. The empty Failure when the target holds the list.
Failure write(const QMAddressList &list, FolderItem &target);
Failure write(const QMVariableList &list, FolderItem &target);

} // namespace ListFileExport

// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ListFileExport.h"

#include "core/XMLExtension.h"
#include "export/ExportFileName.h"
#include "files/FileSizeLimits.h"

#include <new>

namespace ListFileExport {

namespace {

// Makes a new document with one root element named rootName and has the list save itself into it,
// so the root holds whatever the list's const Save writes; both document overloads share this and
// differ only in the root name.
template<typename List>
std::unique_ptr<pugi::xml_document> documentWithRoot(const List &list, const char *rootName)
{
    auto xml = std::make_unique<pugi::xml_document>();
    list.Save(XMLExtension::appendElement(*xml, rootName));
    return xml;
}

} // namespace

std::unique_ptr<pugi::xml_document> document(const QMAddressList &list)
{
    return documentWithRoot(list, "QMAddressListDocument");
}

std::unique_ptr<pugi::xml_document> document(const QMVariableList &list)
{
    return documentWithRoot(list, "QMVariableListDocument");
}

QString proposedName(const QMAddressList &list)
{
    return ExportFileName::proposed(list.Name, kAddressListExtension);
}

QString proposedName(const QMVariableList &list)
{
    return ExportFileName::proposed(list.Name, kVariableListExtension);
}

namespace {

// Shared body of both write overloads: the whole tree is built first through document(list), then
// handed to ApplyXMLFile, whose Failure is answered unchanged.
template<typename List>
Failure writeList(const List &list, FolderItem &target)
{
    // A std::bad_alloc thrown while building the tree or writing it becomes a Failure carrying the
    // target's out-of-memory text, so callers get a Failure and not an exception.
    try {
        return XMLExtension::ApplyXMLFile(document(list).get(), target);
    } catch (const std::bad_alloc &) {
        // Nothing is written before the whole tree is made.
        return Failure(FileSizeLimits::writeOutOfMemoryText(target));
    }
}

} // namespace

Failure write(const QMAddressList &list, FolderItem &target)
{
    return writeList(list, target);
}

Failure write(const QMVariableList &list, FolderItem &target)
{
    return writeList(list, target);
}

} // namespace ListFileExport

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/FileType.h"

#include <QString>
#include <QStringList>

// The document types of the program: its message document and two list
// files, CSV and plain-text files, and "any file". The desktop learns of
// them when the program is installed (the desktop file and the MIME
// package); here they serve as the filters of the open and save dialogs and
// as the accepted drop type of the attachment list.
namespace CoreFileTypes {

// Creates the six types, each once per process.
void _Initialize();

// nullptr before _Initialize, the same object on every call after it.
const FileType *QuillmarshMessage();
const FileType *QuillmarshAddressList();
const FileType *QuillmarshVariableList();
const FileType *AllFiles();

// A type as text: its name. The first conversion of a type registers it,
// later ones only answer the name.
QString ToText(const FileType *type);
// Whether the type has been registered.
bool IsRegistered(const FileType *type);

// The dialog filter of a type: "Quillmarsh Message (*.qmmsg)"; the any-file
// type gives "All Files (*)".
QString DialogFilter(const FileType *type);

} // namespace CoreFileTypes

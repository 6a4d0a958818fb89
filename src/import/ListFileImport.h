// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/QMAddressList.h"
#include "model/QMVariableList.h"
#include "platform/filesystem/FolderItem.h"
#include "platform/system/Failure.h"

#include <QList>
#include <QString>

// Reading a list file (".qmal", ".qmvl") back into a document as new lists.
// A list file is outside input: it is parsed without a DTD or entities, its
// root's name is not checked, and every child named "List" (any letter
// case) is read by the list class of the window's mode; other children are
// passed over. Nothing is merged into an existing list.
namespace ListFileImport {

// The open dialog's titles, by the window's mode.
QString dialogTitle(bool addressListMode);

struct Outcome
{
    // False when the file could not be parsed, would not fit in the memory
    // available or the memory ran out while it was read (failure says why, for the window to show; it then
    // beeps and stays open) or holds no node at all.
    bool read = false;
    Failure failure;
    // The lists found, in document order, without ids; only those of the
    // mode.
    QList<QMAddressListRef> addressLists;
    QList<QMVariableListRef> variableLists;
};

Outcome read(const FolderItem &file, bool addressListMode);

// Appends the new lists after the document's, each with the id after the
// largest one there, in document order.
void appendAddressLists(QList<QMAddressListRef> &lists, const QList<QMAddressListRef> &added);
void appendVariableLists(QList<QMVariableListRef> &lists, const QList<QMVariableListRef> &added);

} // namespace ListFileImport

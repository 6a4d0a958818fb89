// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/windows/ListFileImportPage.h"

#include "files/gui/FileDialogs.h"
#include "import/ListFileImport.h"
#include "message_window/wndMessage.h"
#include "platform/gui/Beep.h"
#include "ui/services/PictureAssets.h"
#include "ui/sidebar/SidebarListbox.h"

namespace ListFileImportPage {

namespace {

// The new lists after the window's own, numbered on from them, each with
// its row at the end of the sidebar; the shown list stays shown.
template<typename List>
void appendLists(QList<std::shared_ptr<List>> &lists, const QList<std::shared_ptr<List>> &added,
                 SidebarListbox *sidebar, const QString &picture,
                 void (*append)(QList<std::shared_ptr<List>> &, const QList<std::shared_ptr<List>> &))
{
    // The caller picks the append function for its list kind, so one template serves address and
    // variable lists. Append runs on the shared list objects before any row is made, so each row
    // reads Name and UniqueID as they stand after append.
    append(lists, added);
    // One sidebar row per entry of added, in that order, each added with false and 0 as passed; an
    // empty added list appends nothing and adds no rows.
    for (const std::shared_ptr<List> &list : added)
        sidebar->AddRowSmartTVX(list->Name, false, list->UniqueID, PictureAssets::Pair(picture), 0);
}

} // namespace

bool importInto(wndMessage &window, bool addressListMode, const FileType &fileType)
{
    // A file type with no extensions gives an empty type list, so the dialog gets no filter rather
    // than a type that matches nothing.
    QList<FileType> types;
    if (!fileType.Extensions.isEmpty())
        types.append(fileType);
    const FolderItem file =
        FolderItemExtension::GetOpenFileSW(ListFileImport::dialogTitle(addressListMode), QString(), FolderItem(), types);
    // A null FolderItem from the dialog means nothing is read and the window is left as it was.
    if (!file)
        return false;
    const ListFileImport::Outcome outcome = ListFileImport::read(file, addressListMode);
    // On a failed read no list is appended and ContentsChanged is left alone.
    if (!outcome.read) {
        outcome.failure.show();
        fw::beep();
        return false;
    }
    if (addressListMode) {
        appendLists(window.AddressLists, outcome.addressLists, window.lstAddressLists(),
                    QStringLiteral("picIconSmallAddressList"), &ListFileImport::appendAddressLists);
    } else {
        appendLists(window.VariableLists, outcome.variableLists, window.lstVariableLists(),
                    QStringLiteral("picIconSmallVariableList"), &ListFileImport::appendVariableLists);
    }
    // Set after any successful read, even when the file added no lists.
    window.ContentsChanged = true;
    return true;
}

} // namespace ListFileImportPage

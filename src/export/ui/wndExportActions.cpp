// SPDX-License-Identifier: GPL-3.0-or-later
// The two exports: the shown list as delimited text or CSV, and as a list
// file. Each runs at once inside its button's action; the sheet closes once
// the file holds the list and stays open after a cancel or a failure.
#include "export/ui/wndExport.h"

#include "export/ListFileExport.h"
#include "files/gui/FileDialogs.h"
#include "message_window/wndMessage.h"
#include "ui/layout/CheckBox.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/window_services/CoreBasicUIMessageBox.h"

#include <algorithm>

QList<qint32> wndExport::selectedRecordIds() const
{
    SidebarListbox *table = AddressListMode ? wParent->lstAddressList_Records() : wParent->lstVariableList_Records();
    QList<int> rows = table->selectedRows();
    std::sort(rows.begin(), rows.end());
    QList<qint32> ids;
    ids.reserve(rows.size());
    for (const int row : rows)
        ids.append(table->RowTag(row).toInt());
    return ids;
}

wndExport::ShownList wndExport::shownList() const
{
    ShownList shown;
    if (wParent) {
        if (AddressListMode)
            shown.addressList = wParent->xCurrentAddressListRef;
        else
            shown.variableList = wParent->xCurrentVariableListRef;
    }
    return shown;
}

void wndExport::btnExportText_Action()
{
    const auto [addressList, variableList] = shownList();
    if (!addressList && !variableList)
        return;
    const TextExportWriter::Settings settings = textSettings();
    const QString name = addressList ? addressList->Name : variableList->Name;
    const FolderItem target = FolderItemExtension::GetSaveFileTVX(
        tr("Export List"), QString(), TextExportWriter::proposedName(name, settings.csvMode()), FolderItem());
    if (!target)
        return;

    std::optional<QList<qint32>> selectedIds;
    if (m_selectedOnly->Value())
        selectedIds = selectedRecordIds();
    const TextExportWriter::Exported exported =
        addressList ? TextExportWriter::exportTo(target, settings, *addressList, selectedIds)
                    : TextExportWriter::exportTo(target, settings, *variableList, selectedIds);
    if (exported.kind != TextExportWriter::Outcome::Text) {
        CoreBasicUI::MsgBoxTVX(exported.message, false, true, false, nullptr);
        return;
    }
    // A failed write has left the file as it was; the user may change the
    // settings or the place and try again.
    exported.failure.show();
    if (exported.written)
        close();
}

void wndExport::btnExportQuillmarsh_Action()
{
    // The name and the contents come from one list: the one the pane shows.
    const auto [addressList, variableList] = shownList();
    if (!addressList && !variableList)
        return;
    const FileType &type = AddressListMode ? AddressListFileType : VariableListFileType;
    QList<FileType> types;
    if (!type.Extensions.isEmpty())
        types.append(type);
    FolderItem target = FolderItemExtension::GetSaveFileTVX(
        ListFileExport::kDialogTitle, QString(),
        addressList ? ListFileExport::proposedName(*addressList) : ListFileExport::proposedName(*variableList),
        FolderItem(), types);
    if (!target)
        return;
    const Failure failure =
        addressList ? ListFileExport::write(*addressList, target) : ListFileExport::write(*variableList, target);
    failure.show();
    if (failure.ok())
        close();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The Attachments page: the list of the files that go out with the mailing,
// filled through the open dialog or by dropping files and folders, emptied
// row by row or of the files that can no longer be found, and shown in the
// file manager. The rows are the only store of the attachments while the
// window is open; their tags are the files' references.
#include "message_window/wndMessage.h"

#include "files/FolderContents.h"
#include "files/SmartFolderItemTVX.h"
#include "files/gui/FileDialogs.h"
#include "files/gui/FileIcons.h"
#include "files/gui/FileReveal.h"
#include "message_window/ListPaneSteps.h"
#include "platform/filesystem/FilePaths.h"
#include "ui/dialogs/ListEditStrip.h"
#include "ui/services/PictureAssets.h"
#include "ui/window_services/CoreBasicUIMessageBox.h"

#include <QFileInfo>

namespace {

// The file's own icons at 16 and 32 pixels; the generic file picture for a
// file the desktop has no icon for, so every row shows one.
PictureTVXPtr attachmentPicture(const FolderItem &file)
{
    PicturePtr small = FolderItemExtension::IconTVX(file, 16, false, -1);
    PicturePtr large = FolderItemExtension::IconTVX(file, 32, false, -1);
    if (small || large)
        return std::make_shared<PictureTVX>(small, large);
    return PictureAssets::Pair(QStringLiteral("picIconSmallFile"));
}

SmartFolderItemRef referenceOf(SidebarListbox *list, int row)
{
    return list->RowTag(row).value<SmartFolderItemRef>();
}

// The file a row's reference leads to, when it still exists.
FolderItem existingFileOf(SidebarListbox *list, int row)
{
    const SmartFolderItemRef reference = referenceOf(list, row);
    if (!reference)
        return {};
    const FolderItem file = reference->GetFile();
    return !file.isNull() && file.exists() ? file : FolderItem();
}

void tell(const QString &header, const QString &explanation)
{
    CoreBasicUI::MsgBoxTVX(header + QStringLiteral("\n\n") + explanation, false, true, false, nullptr);
}

} // namespace

void wndMessage::addAttachmentRow(const FolderItem &file)
{
    SidebarListbox *list = lstMessageAttachments();
    list->AddRowSmartTVX(file.displayName(), false, QVariant::fromValue(SmartFolderItemTVX::Create(file)),
                         attachmentPicture(file), 0);
    list->Cell(list->LastIndex(), 1, FolderItemExtension::UnixPathTVX(file, true));
}

void wndMessage::finishAddingAttachments()
{
    SidebarListbox *list = lstMessageAttachments();
    list->ListIndex(list->LastIndex());
    list->AdjustColumnWidths();
    ContentsChanged = true;
}

void wndMessage::cvsAttachmentsAdd_Action(UtilityButtonBar *, qint32, qint32)
{
    const FolderItem file =
        FolderItemExtension::GetOpenFileSW(QStringLiteral("Add an Attachment"), QString(), documentFolder(), {});
    // Cancelled, or a file gone or closed to us since it was chosen: there is
    // nothing to attach, and nothing to tell.
    if (file.isNull() || !file.exists() || !QFileInfo(file.path()).isReadable())
        return;
    addAttachmentRow(file);
    finishAddingAttachments();
}

void wndMessage::lstMessageAttachments_Open(SidebarListbox *control)
{
    control->AcceptFileDrop(true);
}

// Every dropped entry is expanded on its own, breadth first, hidden items
// and folders left out and links followed; so a folder dropped with a file
// inside it lists that file twice. The rows come in the order the walk
// found the files.
void wndMessage::lstMessageAttachments_DropObject(SidebarListbox *, const QStringList &files)
{
    if (files.isEmpty())
        return;
    QList<FolderItem> found;
    for (const QString &path : files)
        FolderItemExtension::PopulateFilesFromFolder(FolderItem(path), found, false, false, false);
    for (const FolderItem &file : std::as_const(found))
        addAttachmentRow(file);
    finishAddingAttachments();
}

void wndMessage::lstMessageAttachments_Change(SidebarListbox *control)
{
    const bool any = control->SelCount() > 0;
    cvsAttachmentsRemove()->setEnabled(any);
    cvsAttachmentsReveal()->setEnabled(any);
}

bool wndMessage::lstMessageAttachments_KeyDown(SidebarListbox *, const QString &key)
{
    if (ListEditStrip::isRemoveKey(key))
        Attachments_DeleteSelected();
    return false;
}

void wndMessage::cvsAttachmentsRemove_Action(UtilityButtonBar *, qint32, qint32)
{
    Attachments_DeleteSelected();
}

void wndMessage::Attachments_DeleteSelected()
{
    ListPaneSteps::removeSelectedRows(lstMessageAttachments());
    ContentsChanged = true;
}

void wndMessage::btnAttachmentsRemoveBroken_Action(TexturedButtonTVX *, qint32, qint32)
{
    SidebarListbox *list = lstMessageAttachments();
    int removed = 0;
    for (int row = list->ListCount() - 1; row >= 0; --row) {
        if (existingFileOf(list, row).isNull()) {
            list->RemoveRow(row);
            ++removed;
        }
    }
    if (removed == 0) {
        tell(QStringLiteral("All of the attachments for this message were valid."),
             QStringLiteral("If files are moved, deleted, or renamed you may have to re-add them to this message."));
        return;
    }
    ContentsChanged = true;
    CoreBasicUI::MsgBoxTVX(brokenAttachmentsText(removed), false, true, false, nullptr);
}

// Removing broken rows by hand and opening a document whose files are gone
// tell the same thing.
QString wndMessage::brokenAttachmentsText(qsizetype count)
{
    if (count == 1)
        return QStringLiteral("1 attachment was broken and was removed from this mailing.\n\n"
                              "The file may have been deleted, moved, or renamed.");
    return QString::number(count) + QStringLiteral(" attachments were broken and was removed from this mailing.\n\n"
                                                   "The files may have been deleted, moved, or renamed.");
}

// The last selected row's file shows first; a row whose file is gone shows
// nothing.
void wndMessage::cvsAttachmentsReveal_Action(UtilityButtonBar *, qint32, qint32)
{
    SidebarListbox *list = lstMessageAttachments();
    for (int row = list->ListCount() - 1; row >= 0; --row) {
        if (!list->Selected(row))
            continue;
        if (const FolderItem file = existingFileOf(list, row); !file.isNull())
            FolderItemExtension::RevealTVX(file);
    }
}

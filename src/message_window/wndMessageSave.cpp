// SPDX-License-Identifier: GPL-3.0-or-later
// Save and Save As: the document goes to its file whole or not at all, and
// the window then shows that file, unchanged.
#include "message_window/wndMessage.h"

#include "files/SmartFolderItemTVX.h"
#include "files/gui/FileDialogs.h"
#include "message_window/document/MessageDocumentCodec.h"
#include "model/LocalPreferences.h"
#include "platform/filesystem/FilePaths.h"

bool wndMessage::SaveMessageToDisk(const FolderItem &file)
{
    // The old file is replaced only once the new one is completely on the
    // disk; a failure has told the user and leaves the window as it was.
    FolderItem destination = file;
    MessageDocument document = messageDocument();
    document.MessageCodedHTML = m_storedCodedHTML.body(document.MessageCodedHTML);
    document.MessagePlainText = m_storedPlainText.body(document.MessagePlainText);
    bool folderSynced = false;
    if (const Failure failure = MessageDocumentCodec::save(document, destination, &folderSynced); failure.failed()) {
        failure.show();
        return false;
    }
    // The file holds the delivery words now; their runs leave the journals
    // once a power cut cannot bring back the old file, which lacks them.
    // Until then the journal keeps them, and a later save tries again.
    if (folderSynced)
        dropHeldJournal(destination.path());
    LocalPreferences::AddFileToRecent(SmartFolderItemTVX::Create(destination));
    setWindowTitle(destination.displayName());
    SetWindowFileTVX(destination);
    ContentsChanged = false;
    return true;
}

FolderItem wndMessage::chooseSaveFile(const QString &title)
{
    // The proposed name comes from the title, so "Offer 2.5 final" proposes
    // "Offer 2.qmmsg" and "Mailing.qmmsg" stays "Mailing.qmmsg".
    const QString name = FolderItemExtension::FileNameWithNewExtension(windowTitle(), QStringLiteral(".qmmsg"));
    return FolderItemExtension::GetSaveFileTVX(title, QString(), name, documentFolder(),
                                               {MessageDocumentCodec::fileType()});
}

FolderItem wndMessage::documentFolder() const
{
    const FolderItem file = GetWindowFileTVX();
    return file.isNull() ? FolderItem() : file.parent();
}

bool wndMessage::_FileSave_Action()
{
    FolderItem file = GetWindowFileTVX();
    if (file.isNull())
        file = chooseSaveFile(QStringLiteral("Save Message"));
    if (!file.isNull())
        SaveMessageToDisk(file);
    return true;
}

bool wndMessage::_FileSaveAs_Action()
{
    if (const FolderItem file = chooseSaveFile(QStringLiteral("Save Message As")); !file.isNull())
        SaveMessageToDisk(file);
    return true;
}

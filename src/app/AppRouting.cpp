// SPDX-License-Identifier: GPL-3.0-or-later
// Every request to open a file or to start a new document ends in a message
// window; requests made while the program starts wait for the end of the
// start-up sequence.
#include "app/App.h"

#include "app/CoreFileTypes.h"
#include "app/Startup.h"
#include "files/gui/FileDialogs.h"
#include "message_window/wndMessage.h"
#include "model/SharedMailState.h"
#include "platform/filesystem/FilePaths.h"
#include "platform/gui/WindowRegistry.h"
#include "ui/window_services/CoreBasicUIMessageBox.h"

namespace {

QList<wndMessage *> messageWindowsFrontToBack()
{
    QList<wndMessage *> windows;
    for (QWidget *window : fw::WindowRegistry::instance().windows()) {
        if (auto *message = qobject_cast<wndMessage *>(window))
            windows.append(message);
    }
    return windows;
}

void tell(const QString &text)
{
    CoreBasicUI::MsgBoxTVX(text, false, true, false, nullptr);
}

App::MessageWindowFactory &messageWindowFactory()
{
    static App::MessageWindowFactory factory;
    return factory;
}

const QString kMovedOrDeleted = QStringLiteral("\n\nThe file may have been been moved, deleted, or renamed.");

} // namespace

App::MessageWindowFactory App::setMessageWindowFactory(MessageWindowFactory factory)
{
    return std::exchange(messageWindowFactory(), std::move(factory));
}

wndMessage *App::newMessageWindow()
{
    const MessageWindowFactory &factory = messageWindowFactory();
    return factory ? factory() : new wndMessage;
}

bool App::isUntouchedUntitled(wndMessage *window) const
{
    return window->GetWindowFileTVX().isNull() && !window->ContentsChanged && window->isVisible();
}

void App::Event_OpenDocument(const FolderItem &file)
{
    if (!Startup::ApplicationStartupHandled.load()) {
        Startup::HaltedDocuments.append(file);
        return;
    }
    if (file.isNull()) {
        tell(QStringLiteral("The file could not be opened as the memory object pointing to it was not found.")
             + kMovedOrDeleted);
        return;
    }
    if (!file.exists()) {
        tell(QStringLiteral("Could not find the specified file on the disk to open.") + kMovedOrDeleted);
        return;
    }
    // Read before any window changes, so that a file too large to open
    // leaves every window, and the recent documents, as they were.
    wndMessage::DocumentFile read = wndMessage::readDocumentFile(file);
    if (read.refused)
        return;
    int untouched = 0;
    for (wndMessage *window : messageWindowsFrontToBack()) {
        const FolderItem shown = window->GetWindowFileTVX();
        if (shown) {
            // A window whose file has gone is neither matched nor counted.
            if (!shown.exists())
                continue;
            if (FolderItemExtension::IsSameFileTVX(shown, file)) {
                if (window->isVisible())
                    window->Show(QString(), false);
                return;
            }
            continue;
        }
        if (isUntouchedUntitled(window))
            ++untouched;
    }
    // The one empty window the user has not touched gives way to the
    // document; with two or more, none is taken away.
    if (untouched == 1) {
        for (wndMessage *window : messageWindowsFrontToBack()) {
            if (isUntouchedUntitled(window))
                window->close();
        }
    }
    AddFileToRecent(SmartFolderItemTVX::Create(file));
    wndMessage *window = newMessageWindow();
    window->SetupToolbar();
    window->ConfigureControls(file, std::move(read));
}

void App::Event_NewDocument()
{
    if (!Startup::ApplicationStartupHandled.load()) {
        Startup::HaltedDocuments.append(FolderItem());
        return;
    }
    const QList<wndMessage *> windows = messageWindowsFrontToBack();
    if (!windows.isEmpty()) {
        if (windows.first()->isVisible())
            windows.first()->Show(QString(), false);
        return;
    }
    CreateNewMessage();
}

wndMessage *App::CreateNewMessage()
{
    const QString title = Engine::NextUntitledDocumentTitle();
    wndMessage *window = newMessageWindow();
    window->SetupToolbar();
    window->ConfigureControls(FolderItem());
    window->setWindowTitle(title);
    return window;
}

void App::EventLoadedPrefs()
{
    const QList<FolderItem> queued = Startup::HaltedDocuments;
    if (queued.size() == 1 && queued.first().isNull()) {
        CreateNewMessage();
        return;
    }
    for (const FolderItem &file : queued) {
        if (file)
            OpenDocument(file);
    }
}

bool App::_FileNew_Action()
{
    CreateNewMessage();
    return true;
}

bool App::_FileOpen_Action()
{
    QList<FileType> types;
    if (const FileType *message = CoreFileTypes::QuillmarshMessage())
        types.append(*message);
    const FolderItem chosen =
        FolderItemExtension::GetOpenFileSW(QStringLiteral("Open Document"), QString(), FolderItem(), types);
    if (chosen)
        OpenDocument(chosen);
    return true;
}

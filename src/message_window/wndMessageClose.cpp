// SPDX-License-Identifier: GPL-3.0-or-later
// A close request: the windows opened on this one close first, then the
// user says what becomes of unsaved changes.
#include "message_window/wndMessage.h"

#include "platform/gui/WindowRegistry.h"

#include <QPushButton>

namespace {

wndMessage::SaveQuestionHook &saveQuestionHook()
{
    static wndMessage::SaveQuestionHook hook;
    return hook;
}

bool opensOn(const QWidget *window, const wndMessage *message)
{
    if (window == message)
        return false;
    if (const QWidget *parent = window->parentWidget(); parent && parent->window() == message)
        return true;
    return window->property(kMessageParentProperty).value<QObject *>() == message;
}

} // namespace

wndMessage::SaveQuestionHook wndMessage::setSaveQuestionHook(SaveQuestionHook hook)
{
    return std::exchange(saveQuestionHook(), std::move(hook));
}

bool wndMessage::onCancelClose(bool appQuitting)
{
    Q_UNUSED(appQuitting);
    if (IsMinimizedTVX())
        showNormal();
    // A question of this window is open: the window stays, in front.
    if (wMsg) {
        Show(QString(), false);
        return true;
    }
    const FolderItem file = GetWindowFileTVX();
    // A window of ours that stays open (a delivery still running) keeps this
    // one open too; asking about the changes first would be asking for
    // nothing.
    if (!closeChildWindows())
        return true;
    if (!ContentsChanged)
        return false;
    Show(QString(), false);
    switch (askToSaveChanges()) {
    case QMessageBox::Save: {
        const FolderItem target = file.isNull() ? chooseSaveFile(QStringLiteral("Save Message")) : file;
        // A cancelled dialog or a failed write keeps the window and its
        // changes.
        return target.isNull() || !SaveMessageToDisk(target);
    }
    case QMessageBox::Discard:
        // The edits go; the words of mail already sent stay in the journal,
        // and opening the file again offers them.
        return false;
    default:
        return true;
    }
}

bool wndMessage::closeChildWindows()
{
    // From the back to the front, each through its own close handling.
    const QList<QWidget *> listed = fw::WindowRegistry::instance().windows();
    QList<QPointer<QWidget>> children;
    for (auto it = listed.crbegin(); it != listed.crend(); ++it) {
        if (opensOn(*it, this))
            children.append(*it);
    }
    bool allClosed = true;
    for (const QPointer<QWidget> &child : std::as_const(children)) {
        if (!child)
            continue;
        auto *window = qobject_cast<WindowTVX *>(child.data());
        if (window && window->ClosedForSureTVX)
            continue;
        if (!child->close())
            allClosed = false;
    }
    return allClosed;
}

QMessageBox::StandardButton wndMessage::askToSaveChanges()
{
    QMessageBox box(this);
    box.setIcon(QMessageBox::Warning);
    box.setText(QStringLiteral("Do you want to save changes to this message before closing?"));
    box.setInformativeText(QStringLiteral("If you don't save, your changes will be lost. "));
    // Standard buttons, so the desktop's order places them.
    box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box.button(QMessageBox::Save)->setText(QStringLiteral("&Save"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("&Don't Save"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    box.setWindowModality(Qt::WindowModal);
    wMsg = &box;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    if (saveQuestionHook()) {
        answer = saveQuestionHook()(&box);
    } else {
        box.exec();
        answer = box.standardButton(box.clickedButton());
    }
    wMsg = nullptr;
    return answer;
}

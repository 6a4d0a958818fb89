// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/gui/FileReveal.h"

#include "platform/gui/WebBrowser.h"
#include "platform/system/DebugLog.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QUrl>

namespace {

// Skipped unless a QApplication exists: qobject_cast gives null under a plain QCoreApplication or
// with no application at all, so windowless runs stay silent.
void beep()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}

void openHoldingFolder(const FolderItem &item)
{
    const FolderItem parent = item.parent();
    // An item with a nil parent, such as the root folder, has its own path opened instead.
    const QString folder = parent ? parent.path() : item.path();
    fw::openInBrowser(QUrl::fromLocalFile(folder), QStringLiteral("The file could not be shown in its folder."),
                      QStringLiteral("the folder ") + QDir::toNativeSeparators(folder));
}

} // namespace

namespace FolderItemExtension {

void RevealTVX(const FolderItem &item)
{
    if (item.isNull() || !item.exists()) {
        beep();
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    // With no session bus there is no file-manager service to ask, so the folder opens at once.
    if (!bus.isConnected()) {
        openHoldingFolder(item);
        return;
    }
    // The desktop's file-manager service selects the item in a window of its
    // own; the call is not waited for, so a slow file manager never blocks.
    QDBusMessage request =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                       QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs and a startup id; the empty string passes none.
    request << QStringList{QUrl::fromLocalFile(item.path()).toString()} << QString();
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(request));
    // The item is captured by value because the reply arrives after RevealTVX has returned.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [item](QDBusPendingCallWatcher *finished) {
        if (finished->isError()) {
            DebugLog::write(finished->error().message());
            openHoldingFolder(item);
        }
        // The watcher has no parent, so this is the only place it is freed.
        finished->deleteLater();
    });
}

} // namespace FolderItemExtension

// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefs_helper.h"

#include "core/CorePreferences.h"
#include "model/LocalPreferences.h"
#include "platform/gui/WindowRegistry.h"
#include "platform/prefs/PlistStore.h"
#include "preferences/wndServerEditInfo.h"

#include <QFile>

void installPreferences(ListsWindow *extra)
{
    // Preferences are installed before CorePreferences::Load reads them, and only then are the
    // window services replaced; the second member of the braced pair is passed empty.
    LocalPreferences::install();
    CorePreferences::Load();
    // The lambda keeps extra by pointer, so extra must outlive every later call; each call returns
    // the registered windows, plus extra only when it is non-null.
    Engine::setWindowServices({[extra] {
                                   QList<QObject *> windows;
                                   for (QWidget *window : fw::WindowRegistry::instance().windows())
                                       windows.append(window);
                                   if (extra)
                                       windows.append(extra);
                                   return windows;
                               },
                               {}});
}

void forgetAccounts()
{
    using ServerAccountStore::Kind;
    // Each kind is emptied in memory and then saved, so the stored lists match the empty ones.
    for (const Kind kind : {Kind::SMTP, Kind::POP3}) {
        ServerAccountStore::accounts(kind).clear();
        ServerAccountStore::save(kind);
    }
    // With both counters back at zero, theListKeys expects its first two accounts to come out as
    // Work#1 and Home#2.
    LocalPreferences::iUserSpecifiedSMTPServerUUID = 0;
    LocalPreferences::iUserSpecifiedPOP3ServerUUID = 0;
}

ServerAuthInfoRef makeAccount(const QString &name, const QString &server, qint32 port, qint32 encryption)
{
    // Only name, server, port and encryption are filled in; username, password and UniqueID are
    // left as the type defaults them.
    auto info = std::make_shared<ServerAuthInfo>();
    info->Name = name;
    info->Server = server;
    info->Port = port;
    info->Encryption = encryption;
    return info;
}

QStringList accountNames(ServerAccountStore::Kind kind)
{
    QStringList names;
    for (const ServerAuthInfoRef &info : ServerAccountStore::accounts(kind))
        names.append(info->Name + QLatin1Char('#') + QString::number(info->UniqueID));
    return names;
}

QByteArray preferenceFile()
{
    QFile file(PlistStore::ownDomainFilePath());
    // A missing or unreadable file gives an empty array, so a before/after comparison still works
    // when nothing has been stored yet.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<wndServerEditInfo *> openEditors()
{
    QList<wndServerEditInfo *> editors;
    for (QWidget *window : fw::WindowRegistry::instance().windows()) {
        // Hidden editors are left out, so an editor that was closed is not counted.
        if (auto *editor = qobject_cast<wndServerEditInfo *>(window); editor && editor->isVisible())
            editors.append(editor);
    }
    return editors;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/SharedMailState.h"
#include "preferences/ServerAccountStore.h"

#include <QByteArray>
#include <QList>
#include <QObject>

class wndServerEditInfo;

// A window with server lists that counts its reloads.
class ListsWindow : public QObject, public Engine::ServerListsWindow
{
public:
    int reloads = 0;
    void ReloadServersLists() override { ++reloads; }
};

// Loads the preferences and has the refresh reach the program's open
// windows and the given stand-in.
void installPreferences(ListsWindow *extra);
// Empties both account lists, stored and in memory, and restarts the ids.
void forgetAccounts();

ServerAuthInfoRef makeAccount(const QString &name, const QString &server, qint32 port, qint32 encryption);
// "Name#id" of each account of the kind, in order.
QStringList accountNames(ServerAccountStore::Kind kind);

// The preference file as it is on disk.
QByteArray preferenceFile();

// The account editors open, front first.
QList<wndServerEditInfo *> openEditors();

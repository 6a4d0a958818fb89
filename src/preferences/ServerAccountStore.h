// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/ServerAuthInfo.h"

#include <QList>

// The user's own SMTP and POP3 accounts as the account editor and the
// preferences window change them: the live lists of the local preference
// set, each stored on its own right after a change, after which every open
// window reloads its server lists. No widgets: the editor and the lists call
// these.
namespace ServerAccountStore {

enum class Kind { POP3, SMTP };

// The live list of the kind, in stored order.
QList<ServerAuthInfoRef> &accounts(Kind kind);
// The position of the account with the id in its list, -1 when none has it.
qint32 positionOf(Kind kind, qint32 uid);

// Gives the account the next id of its kind and appends it.
void append(Kind kind, const ServerAuthInfoRef &account);
// Puts the account in place of the one with its id, which keeps its place
// (and gives it its stored identity, AccountID, when it has none); false
// (and nothing changed) when no account of the list has that id.
bool replace(Kind kind, const ServerAuthInfoRef &account);
// Removes the account with the id; false when none has it.
bool removeById(Kind kind, qint32 uid);
// Stores the whole list of the kind; an empty list removes its key. The
// other kind is left alone.
void save(Kind kind);
// Every open window with server lists reloads them.
void refresh();

// What the editor's Modify does with the account it built: a new account
// (id -1) is appended; an edited one replaces the account with its id, and
// is appended as a new account when that id is no longer in the list, so
// the typing is not lost and nothing is written outside the list. Then the
// list is stored and the windows refreshed.
void storeEdited(Kind kind, const ServerAuthInfoRef &account);
// What Delete does with the ids of the selected rows, walked from the last
// row: each account found is removed; with at least one row the list is
// stored and the windows refreshed, even when no account was found.
void removeSelected(Kind kind, const QList<qint32> &idsFromLastRow);

} // namespace ServerAccountStore

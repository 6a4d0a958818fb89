// SPDX-License-Identifier: GPL-3.0-or-later
#include "preferences/ServerAccountStore.h"

#include "model/LocalPreferences.h"
#include "model/SharedMailState.h"

namespace ServerAccountStore {

// Returns the LocalPreferences list itself, not a copy, so every change made through it is a
// change to the live preference set; any kind other than SMTP selects the POP3 list.
QList<ServerAuthInfoRef> &accounts(Kind kind)
{
    return kind == Kind::SMTP ? LocalPreferences::xUserSpecifiedSMTPServers
                              : LocalPreferences::xUserSpecifiedPOP3Servers;
}

qint32 positionOf(Kind kind, qint32 uid)
{
    return kind == Kind::SMTP ? LocalPreferences::ReturnArrayPosForUserSpecifiedSMTPServerUUID(uid)
                              : LocalPreferences::ReturnArrayPosForUserSpecifiedPOP3ServerUUID(uid);
}

void append(Kind kind, const ServerAuthInfoRef &account)
{
    // The generated id replaces whatever UniqueID the account carried, including the -1 the editor
    // gives a new account.
    account->UniqueID = kind == Kind::SMTP ? LocalPreferences::GenerateNewUserSpecifiedSMTPServerUUID()
                                           : LocalPreferences::GenerateNewUserSpecifiedPOP3ServerUUID();
    accounts(kind).append(account);
}

bool replace(Kind kind, const ServerAuthInfoRef &account)
{
    const qint32 position = positionOf(kind, account->UniqueID);
    if (position < 0)
        return false;
    // The same account under its new values: its password stays under the
    // same keyring key.
    if (account->AccountID.isEmpty())
        account->AccountID = accounts(kind).at(position)->AccountID;
    // The new reference takes the old one's slot, so the stored order is unchanged.
    accounts(kind)[position] = account;
    return true;
}

bool removeById(Kind kind, qint32 uid)
{
    const qint32 position = positionOf(kind, uid);
    if (position < 0)
        return false;
    // Each id is looked up afresh by removeSelected, so the shift of later entries after this
    // removal does not affect the next lookup.
    accounts(kind).removeAt(position);
    return true;
}

void save(Kind kind)
{
    if (kind == Kind::SMTP)
        LocalPreferences::Save_UserSpecifiedSMTPServers();
    else
        LocalPreferences::Save_UserSpecifiedPOP3Servers();
}

void refresh()
{
    Engine::RefreshUserSpecifiedServers();
}

void storeEdited(Kind kind, const ServerAuthInfoRef &account)
{
    // Short-circuit: replace is never tried for id -1, and a failed replace falls through to
    // append, which hands out a fresh id.
    if (account->UniqueID == -1 || !replace(kind, account))
        append(kind, account);
    // The list is stored before refresh, so it is already saved when the windows reload.
    save(kind);
    refresh();
}

void removeSelected(Kind kind, const QList<qint32> &idsFromLastRow)
{
    // An empty selection returns without storing or refreshing.
    if (idsFromLastRow.isEmpty())
        return;
    // Ids no longer in the list are passed over; removeById's result is not checked.
    for (const qint32 uid : idsFromLastRow)
        removeById(kind, uid);
    save(kind);
    refresh();
}

} // namespace ServerAccountStore

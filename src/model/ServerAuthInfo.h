// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

class ServerAuthInfo;
// Accounts are shared by reference, never copied: the account lists own
// them and the server choices of the windows hold further references. An
// edit builds a new account and puts it in the old one's place.
using ServerAuthInfoRef = std::shared_ptr<ServerAuthInfo>;

// One SMTP or POP3 server account: one the user entered (kept by the local
// preference set) or one read from the system's mail settings (never
// stored).
class ServerAuthInfo
{
public:
    // Plain text in memory. The password is stored in the desktop's
    // keyring, or enciphered where there is none; the user name enciphered.
    QString Username;
    QString Password;
    qint32 Port = 0;
    // -1 none, 0 to 3 the secure connection types. Every builder sets it.
    qint32 Encryption = 0;
    // Host name or address, as entered.
    QString Server;
    // The account's nickname; may be empty.
    QString Name;
    // The id of a user-specified account within its list for this run; -1
    // while unassigned and for the system accounts. Never stored.
    qint32 UniqueID = -1;
    // The lasting name of a user-specified account, under which the keyring
    // keeps its password: a UUID given at its first save, stored with it
    // and kept through edits. Empty until then and for the system accounts.
    QString AccountID;

    // The label of the server choices: Name when it is not empty, else
    // Username@Server:Port, else Server:Port. Nothing is trimmed.
    QString GetDisplayName() const;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/SmartFolderItemTVX.h"
#include "model/MailboxRule.h"
#include "model/ServerAuthInfo.h"

#include <QList>

#include <functional>

// The local preference set of the mailing data model: the mailbox rules of
// the bounce and unsubscribe scans, the server accounts the user entered,
// and the recent-files list of the application, read and written through the
// preference store at fixed points of its Load and Save.
//
// The lists below are the live data of the program; the windows change them
// in place and then call the list's saver. Main thread only.
//
// Stored keys: "NSRecentDocumentsTVX" (one dictionary per file, "file_data":
// the file's reference text), "FlagMailboxBounceRules" and
// "FlagMailboxUnsubscribeRules" (one dictionary per rule: "Find", "Where"),
// the flags "FlagMailboxBounceRulesIntialSetupDone" and
// "FlagMailboxUnsubscribeRulesIntialSetupDone", and
// "UserSpecifiedPOP3Servers" and "UserSpecifiedSMTPServers" (one dictionary
// per account: "Name", "Encryption", "Password", "Port", "Server",
// "Username", "AccountID"). An empty list removes its key.
//
// Passwords live in the desktop's keyring (platform/keyring), under the key
// kind "/" "AccountID" ("SMTP/…", "POP3/…"), and the dictionary then has no
// "Password". Where no keyring answers, or it refused a password, the
// password stays in the file; user names always do. Both are then stored in
// the store's form with a fresh initialisation vector
// (CorePreferences::storedSecretText); the older form, URL-encoded cipher
// text with the zero vector, is still read. A list read from an older file
// (accounts without "AccountID", secrets of the older form), or with
// passwords in the file while the keyring answers, is stored again at the
// first save, its own saver's or SaveLocalPreferences at quit: a password
// leaves the file only once the keyring has confirmed it.
namespace LocalPreferences {

// ---- module state (process-wide)

extern QList<MailboxRule> xBounceRules;
extern QList<MailboxRule> xUnsubscribeRules;
extern QList<ServerAuthInfoRef> xUserSpecifiedSMTPServers;
extern QList<ServerAuthInfoRef> xUserSpecifiedPOP3Servers;
// The last account ids handed out; they only grow and are never stored.
extern qint32 iUserSpecifiedSMTPServerUUID;
extern qint32 iUserSpecifiedPOP3ServerUUID;

// ---- the preference store's three steps

// Registers the set's defaults: true for "ShowFontPreviews",
// "PreferCompanyName", "IncludeSystemPOP3Servers" and
// "IncludeSystemSMTPServers". Nothing is written.
void SetupLocalDefaults();
// Reads the recent files, the bounce rules, the unsubscribe rules, the POP3
// accounts and the SMTP accounts, in that order; needs the store loaded.
// On the first run (a rule list's flag not stored yet) the default rules are
// created and stored at once, the list before its flag, so that a run that
// ends without a regular quit never leaves the flag without its list.
void LoadLocalPreferences();
// Stores the recent files and both rule lists. The account lists are stored
// by their own savers, and here only when read from an older form (above).
void SaveLocalPreferences();

// Hands the three steps above to the preference store, which sits beneath
// this library. Start-up calls it before CorePreferences::Load().
void install();

// ---- savers

void Save_RecentFiles();
void Save_BounceRules();
void Save_UnsubscribeRules();
void Save_UserSpecifiedSMTPServers();
void Save_UserSpecifiedPOP3Servers();

// ---- account ids: per list, from 1, never handed out twice in a run

qint32 GenerateNewUserSpecifiedSMTPServerUUID();
qint32 GenerateNewUserSpecifiedPOP3ServerUUID();
// The position of the account with the id in its list, -1 when none has it.
qint32 ReturnArrayPosForUserSpecifiedSMTPServerUUID(qint32 uid);
qint32 ReturnArrayPosForUserSpecifiedPOP3ServerUUID(qint32 uid);

// ---- the application's recent-files list

// The application object owns the recent-files list and its menu; it hands
// the set these two at start-up, before the preferences are loaded. Without
// them the recent files are neither read nor stored.
struct RecentFilesHost
{
    // The list, most recent first.
    std::function<QList<SmartFolderItemRef>()> recentFiles;
    // Puts a file at the front of the list (at most 10 entries), rebuilds
    // the Open Recent menu and calls Save_RecentFiles.
    std::function<void(const SmartFolderItemRef &file)> addFileToRecent;
};
void setRecentFilesHost(RecentFilesHost host);
// A document saved or opened goes to the front of the list through the
// host; without a host nothing happens.
void AddFileToRecent(const SmartFolderItemRef &file);

} // namespace LocalPreferences

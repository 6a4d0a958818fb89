// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/LocalPreferences.h"

#include "core/CorePreferences.h"
#include "model/DictionaryEntries.h"
#include "model/RecordIds.h"
#include "platform/keyring/Keyring.h"

#include <QSet>
#include <QUuid>

namespace LocalPreferences {

QList<MailboxRule> xBounceRules;
QList<MailboxRule> xUnsubscribeRules;
QList<ServerAuthInfoRef> xUserSpecifiedSMTPServers;
QList<ServerAuthInfoRef> xUserSpecifiedPOP3Servers;
qint32 iUserSpecifiedSMTPServerUUID = 0;
qint32 iUserSpecifiedPOP3ServerUUID = 0;

namespace {

RecentFilesHost &recentFilesHost()
{
    static RecentFilesHost host;
    return host;
}

const QString kRecentFiles = QStringLiteral("NSRecentDocumentsTVX");
const QString kFileData = QStringLiteral("file_data");
const QString kBounceRules = QStringLiteral("FlagMailboxBounceRules");
const QString kBounceRulesDone = QStringLiteral("FlagMailboxBounceRulesIntialSetupDone");
const QString kUnsubscribeRules = QStringLiteral("FlagMailboxUnsubscribeRules");
const QString kUnsubscribeRulesDone = QStringLiteral("FlagMailboxUnsubscribeRulesIntialSetupDone");
const QString kPOP3Servers = QStringLiteral("UserSpecifiedPOP3Servers");
const QString kSMTPServers = QStringLiteral("UserSpecifiedSMTPServers");
const QString kFind = QStringLiteral("Find");
const QString kWhere = QStringLiteral("Where");
const QString kName = QStringLiteral("Name");
const QString kEncryption = QStringLiteral("Encryption");
const QString kPassword = QStringLiteral("Password");
const QString kPort = QStringLiteral("Port");
const QString kServer = QStringLiteral("Server");
const QString kUsername = QStringLiteral("Username");
const QString kAccountID = QStringLiteral("AccountID");
const QString kSMTP = QStringLiteral("SMTP");
const QString kPOP3 = QStringLiteral("POP3");

constexpr qint32 kPOP3Port = 110;
constexpr qint32 kSMTPPort = 25;

// ---- secrets

// Keyring keys (kind "/" account id) whose password this run read or wrote.
// Only such a password is taken away when the account's is emptied: one that
// could not be read shows empty, and a locked keyring whose prompt was
// dismissed answers "not found", neither of which is a cleared password.
QSet<QString> knownPasswords;
// Account kinds whose stored list is to be written again at quit: read from
// an older preference file (accounts without an id, secrets of the older
// form), or holding passwords in the file while the keyring answers.
QSet<QString> listsToRewrite;

QString keyringKey(const QString &kind, const QString &accountId)
{
    return kind + QLatin1Char('/') + accountId;
}

QString passwordFromKeyring(const QString &kind, const QString &accountId)
{
    const QString key = keyringKey(kind, accountId);
    const Keyring::Secret secret = Keyring::read(key);
    if (secret.outcome == Keyring::Outcome::Done)
        knownPasswords.insert(key);
    return secret.text;
}

// Puts the account's password in the keyring (an emptied one takes the
// keyring's away); false when the keyring did not confirm, and the password
// is then kept in the file.
bool passwordToKeyring(const QString &kind, const ServerAuthInfo &account)
{
    const QString key = keyringKey(kind, account.AccountID);
    if (account.Password.isEmpty()) {
        if (!knownPasswords.contains(key))
            return true;
        if (Keyring::remove(key) != Keyring::Outcome::Done)
            return false;
        knownPasswords.remove(key);
        return true;
    }
    if (Keyring::write(key, account.Password) != Keyring::Outcome::Done)
        return false;
    knownPasswords.insert(key);
    return true;
}

QSet<QString> storedAccountIds(const QString &key)
{
    QSet<QString> ids;
    for (const FWDictionary &stored : CorePreferences::GetPrefsDictionariesValue(key)) {
        if (const QString id = DictionaryEntries::text(stored, kAccountID); !id.isEmpty())
            ids.insert(id);
    }
    return ids;
}

// ---- rules

const QList<MailboxRule> &defaultBounceRules()
{
    static const QList<MailboxRule> rules{
        {QStringLiteral("MAILER-DAEMON"), QStringLiteral("Sender")},
        {QStringLiteral("postmaster"), QStringLiteral("Sender")},
        {QStringLiteral("error"), QStringLiteral("Subject")},
        {QStringLiteral("returned"), QStringLiteral("Subject")},
        {QStringLiteral("failure"), QStringLiteral("Subject")},
        {QStringLiteral("Could Not Be Delivered"), QStringLiteral("Subject")},
    };
    return rules;
}

const QList<MailboxRule> &defaultUnsubscribeRules()
{
    static const QList<MailboxRule> rules{
        {QStringLiteral("remove"), QStringLiteral("Subject")},
        {QStringLiteral("delete"), QStringLiteral("Subject")},
        {QStringLiteral("unsubscribe"), QStringLiteral("Subject")},
        {QStringLiteral("remove"), QStringLiteral("Body")},
        {QStringLiteral("delete"), QStringLiteral("Body")},
        {QStringLiteral("unsubscribe"), QStringLiteral("Body")},
    };
    return rules;
}

void saveRules(const QString &key, const QList<MailboxRule> &rules)
{
    QList<FWDictionary> stored;
    stored.reserve(rules.size());
    for (const MailboxRule &rule : rules)
        stored.append(FWDictionary{{kFind, rule.Find}, {kWhere, rule.Where}});
    CorePreferences::SetPrefsDictionariesValue(key, stored);
}

void loadRules(const QString &key, const QString &doneKey, const QList<MailboxRule> &defaults,
               QList<MailboxRule> &rules)
{
    if (CorePreferences::GetPrefsBoolValue(doneKey)) {
        for (const FWDictionary &stored : CorePreferences::GetPrefsDictionariesValue(key))
            rules.append({DictionaryEntries::text(stored, kFind), DictionaryEntries::text(stored, kWhere)});
        return;
    }
    rules.append(defaults);
    // The list goes first: the flag alone would start every later run with
    // an empty list.
    saveRules(key, rules);
    CorePreferences::SetPrefsValue(doneKey, true);
}

// ---- accounts

void loadAccounts(const QString &key, const QString &kind, qint32 missingPort, qint32 (*generateId)(),
                  QList<ServerAuthInfoRef> &accounts)
{
    bool passwordsInFile = false;
    for (const FWDictionary &stored : CorePreferences::GetPrefsDictionariesValue(key)) {
        auto account = std::make_shared<ServerAuthInfo>();
        account->Encryption = DictionaryEntries::int32(stored, kEncryption, -1);
        account->Name = DictionaryEntries::text(stored, kName);
        account->AccountID = DictionaryEntries::text(stored, kAccountID);
        const QString password = DictionaryEntries::text(stored, kPassword);
        if (!password.isEmpty())
            account->Password = CorePreferences::secretFromStoredText(password);
        else if (!account->AccountID.isEmpty())
            account->Password = passwordFromKeyring(kind, account->AccountID);
        account->Port = DictionaryEntries::int32(stored, kPort, missingPort);
        account->Server = DictionaryEntries::text(stored, kServer);
        const QString username = DictionaryEntries::text(stored, kUsername);
        account->Username = CorePreferences::secretFromStoredText(username);
        account->UniqueID = generateId();
        passwordsInFile = passwordsInFile || !password.isEmpty();
        if (account->AccountID.isEmpty() || CorePreferences::isOlderStoredSecret(password)
            || CorePreferences::isOlderStoredSecret(username))
            listsToRewrite.insert(kind);
        accounts.append(std::move(account));
    }
    if (passwordsInFile && Keyring::isAvailable())
        listsToRewrite.insert(kind);
}

// Each password goes to the keyring where one answers, and stays in the file
// (freshly enciphered) where none does or the keyring refused it. Keyring
// entries of accounts no longer in the list go after the list is stored.
void saveAccounts(const QString &key, const QString &kind, const QList<ServerAuthInfoRef> &accounts)
{
    const bool keyring = Keyring::isAvailable();
    const QSet<QString> idsBefore = keyring ? storedAccountIds(key) : QSet<QString>();
    QSet<QString> ids;
    QList<FWDictionary> stored;
    stored.reserve(accounts.size());
    for (const ServerAuthInfoRef &account : accounts) {
        if (account->AccountID.isEmpty())
            account->AccountID = QUuid::createUuid().toString(QUuid::WithoutBraces);
        ids.insert(account->AccountID);
        FWDictionary entry{{kName, account->Name}, {kEncryption, account->Encryption}};
        if (!keyring || !passwordToKeyring(kind, *account))
            entry.setValue(kPassword, CorePreferences::storedSecretText(account->Password));
        entry.setValue(kPort, account->Port);
        entry.setValue(kServer, account->Server);
        entry.setValue(kUsername, CorePreferences::storedSecretText(account->Username));
        entry.setValue(kAccountID, account->AccountID);
        stored.append(entry);
    }
    CorePreferences::SetPrefsDictionariesValue(key, stored);
    listsToRewrite.remove(kind);
    for (const QString &gone : idsBefore - ids) {
        Keyring::remove(keyringKey(kind, gone));
        knownPasswords.remove(keyringKey(kind, gone));
    }
}

// ---- recent files

void loadRecentFiles()
{
    const RecentFilesHost &host = recentFilesHost();
    if (!host.addFileToRecent)
        return;
    const QList<FWDictionary> stored = CorePreferences::GetPrefsDictionariesValue(kRecentFiles);
    // Each file goes to the front, so the last stored goes first and the
    // list comes back in its stored order.
    for (qsizetype i = stored.size() - 1; i >= 0; --i) {
        const QString reference = DictionaryEntries::text(stored.at(i), kFileData);
        if (reference.isEmpty())
            continue;
        const SmartFolderItemRef file = SmartFolderItemTVX::Create(reference);
        if (file && file->GetFileExists())
            host.addFileToRecent(file);
    }
}

} // namespace

void SetupLocalDefaults()
{
    CorePreferences::SetPrefsDefaultValue(QStringLiteral("ShowFontPreviews"), true);
    CorePreferences::SetPrefsDefaultValue(QStringLiteral("PreferCompanyName"), true);
    CorePreferences::SetPrefsDefaultValue(QStringLiteral("IncludeSystemPOP3Servers"), true);
    CorePreferences::SetPrefsDefaultValue(QStringLiteral("IncludeSystemSMTPServers"), true);
}

void LoadLocalPreferences()
{
    loadRecentFiles();
    loadRules(kBounceRules, kBounceRulesDone, defaultBounceRules(), xBounceRules);
    loadRules(kUnsubscribeRules, kUnsubscribeRulesDone, defaultUnsubscribeRules(), xUnsubscribeRules);
    // What a read finds is all that is known of the keyring from here on.
    knownPasswords.clear();
    listsToRewrite.clear();
    loadAccounts(kPOP3Servers, kPOP3, kPOP3Port, GenerateNewUserSpecifiedPOP3ServerUUID, xUserSpecifiedPOP3Servers);
    loadAccounts(kSMTPServers, kSMTP, kSMTPPort, GenerateNewUserSpecifiedSMTPServerUUID, xUserSpecifiedSMTPServers);
}

void SaveLocalPreferences()
{
    Save_RecentFiles();
    Save_BounceRules();
    Save_UnsubscribeRules();
    // An older preference file's secrets move at the first save, whether or
    // not the accounts were changed.
    if (listsToRewrite.contains(kPOP3))
        Save_UserSpecifiedPOP3Servers();
    if (listsToRewrite.contains(kSMTP))
        Save_UserSpecifiedSMTPServers();
}

void install()
{
    CorePreferences::setLocalPreferenceHooks({SetupLocalDefaults, LoadLocalPreferences, SaveLocalPreferences});
}

void Save_RecentFiles()
{
    const RecentFilesHost &host = recentFilesHost();
    if (!host.recentFiles)
        return;
    QList<FWDictionary> stored;
    for (const SmartFolderItemRef &file : host.recentFiles()) {
        if (file && file->GetFileExists())
            stored.append(FWDictionary{{kFileData, file->GetXML()}});
    }
    CorePreferences::SetPrefsDictionariesValue(kRecentFiles, stored);
}

void Save_BounceRules()
{
    saveRules(kBounceRules, xBounceRules);
}

void Save_UnsubscribeRules()
{
    saveRules(kUnsubscribeRules, xUnsubscribeRules);
}

void Save_UserSpecifiedSMTPServers()
{
    saveAccounts(kSMTPServers, kSMTP, xUserSpecifiedSMTPServers);
}

void Save_UserSpecifiedPOP3Servers()
{
    saveAccounts(kPOP3Servers, kPOP3, xUserSpecifiedPOP3Servers);
}

qint32 GenerateNewUserSpecifiedSMTPServerUUID()
{
    return ++iUserSpecifiedSMTPServerUUID;
}

qint32 GenerateNewUserSpecifiedPOP3ServerUUID()
{
    return ++iUserSpecifiedPOP3ServerUUID;
}

qint32 ReturnArrayPosForUserSpecifiedSMTPServerUUID(qint32 uid)
{
    return RecordIds::positionOf(xUserSpecifiedSMTPServers, uid);
}

qint32 ReturnArrayPosForUserSpecifiedPOP3ServerUUID(qint32 uid)
{
    return RecordIds::positionOf(xUserSpecifiedPOP3Servers, uid);
}

void setRecentFilesHost(RecentFilesHost host)
{
    recentFilesHost() = std::move(host);
}

void AddFileToRecent(const SmartFolderItemRef &file)
{
    if (const RecentFilesHost &host = recentFilesHost(); host.addFileToRecent)
        host.addFileToRecent(file);
}

} // namespace LocalPreferences

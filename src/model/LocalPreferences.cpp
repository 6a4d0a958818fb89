// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/LocalPreferences.h"

#include "core/CorePreferences.h"
#include "core/StringCoding.h"
#include "model/DictionaryEntries.h"
#include "model/RecordIds.h"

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

constexpr qint32 kPOP3Port = 110;
constexpr qint32 kSMTPPort = 25;

// ---- secrets

QString enciphered(const QString &text)
{
    return QString::fromLatin1(StringCoding::EncodingToURL(CorePreferences::CPData_Encrypt(text)));
}

QString deciphered(const QString &stored)
{
    return CorePreferences::CPData_Decrypt(StringCoding::DecodingFromURL(stored));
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

void loadAccounts(const QString &key, qint32 missingPort, qint32 (*generateId)(), QList<ServerAuthInfoRef> &accounts)
{
    for (const FWDictionary &stored : CorePreferences::GetPrefsDictionariesValue(key)) {
        auto account = std::make_shared<ServerAuthInfo>();
        account->Encryption = DictionaryEntries::int32(stored, kEncryption, -1);
        account->Name = DictionaryEntries::text(stored, kName);
        account->Password = deciphered(DictionaryEntries::text(stored, kPassword));
        account->Port = DictionaryEntries::int32(stored, kPort, missingPort);
        account->Server = DictionaryEntries::text(stored, kServer);
        account->Username = deciphered(DictionaryEntries::text(stored, kUsername));
        account->UniqueID = generateId();
        accounts.append(std::move(account));
    }
}

void saveAccounts(const QString &key, const QList<ServerAuthInfoRef> &accounts)
{
    QList<FWDictionary> stored;
    stored.reserve(accounts.size());
    for (const ServerAuthInfoRef &account : accounts) {
        stored.append(FWDictionary{
            {kName, account->Name},
            {kEncryption, account->Encryption},
            {kPassword, enciphered(account->Password)},
            {kPort, account->Port},
            {kServer, account->Server},
            {kUsername, enciphered(account->Username)},
        });
    }
    CorePreferences::SetPrefsDictionariesValue(key, stored);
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
    loadAccounts(kPOP3Servers, kPOP3Port, GenerateNewUserSpecifiedPOP3ServerUUID, xUserSpecifiedPOP3Servers);
    loadAccounts(kSMTPServers, kSMTPPort, GenerateNewUserSpecifiedSMTPServerUUID, xUserSpecifiedSMTPServers);
}

void SaveLocalPreferences()
{
    Save_RecentFiles();
    Save_BounceRules();
    Save_UnsubscribeRules();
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
    saveAccounts(kSMTPServers, xUserSpecifiedSMTPServers);
}

void Save_UserSpecifiedPOP3Servers()
{
    saveAccounts(kPOP3Servers, xUserSpecifiedPOP3Servers);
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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CorePreferences.h"
#include "core/CorePreferencesState.h"
#include "core/StringCoding.h"
#include "model/LocalPreferences.h"
#include "platform/keyring/Keyring.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace LocalPreferences;

namespace {

// Keys in the preferences store; each "Done" flag records that the first-start setup of its rule
// list has run.
const QString kBounceRules = QStringLiteral("FlagMailboxBounceRules");
const QString kBounceDone = QStringLiteral("FlagMailboxBounceRulesIntialSetupDone");
const QString kUnsubscribeRules = QStringLiteral("FlagMailboxUnsubscribeRules");
const QString kUnsubscribeDone = QStringLiteral("FlagMailboxUnsubscribeRulesIntialSetupDone");
const QString kPOP3 = QStringLiteral("UserSpecifiedPOP3Servers");
const QString kSMTP = QStringLiteral("UserSpecifiedSMTPServers");

using Rules = QList<MailboxRule>;

// Six rules that a first start must create, each as a Find text and a Where field (the stored
// "Find" and "Where" entries).
Rules bounceDefaults()
{
    return {{"MAILER-DAEMON", "Sender"}, {"postmaster", "Sender"}, {"error", "Subject"},
            {"returned", "Subject"},     {"failure", "Subject"},   {"Could Not Be Delivered", "Subject"}};
}

// Each of three words is matched once in Subject and once in Body.
Rules unsubscribeDefaults()
{
    return {{"remove", "Subject"}, {"delete", "Subject"}, {"unsubscribe", "Subject"},
            {"remove", "Body"},    {"delete", "Body"},    {"unsubscribe", "Body"}};
}

// The application's recent-files list, as the application object keeps it.
struct RecentFiles
{
    // Newest first, the way the adder below keeps it.
    QList<SmartFolderItemRef> files;

    // Both lambdas capture this, so the object must outlive its registration; the adder prepends,
    // cuts the list to its first 10 entries, then saves.
    void install()
    {
        setRecentFilesHost({[this] { return files; },
                            [this](const SmartFolderItemRef &file) {
                                files.prepend(file);
                                files = files.mid(0, 10);
                                Save_RecentFiles();
                            }});
    }
    // Dereferences every entry, so it must only be called while the list holds no null entry.
    QStringList paths() const
    {
        QStringList result;
        for (const SmartFolderItemRef &file : files)
            result.append(file->GetFile().path());
        return result;
    }
};

// What a new process finds: empty lists and counters, then the stored set.
void restart()
{
    // Clearing the lists and resetting both id counters first means LoadLocalPreferences sees only
    // the stored state and cannot mix in what the earlier test left in memory.
    xBounceRules.clear();
    xUnsubscribeRules.clear();
    xUserSpecifiedSMTPServers.clear();
    xUserSpecifiedPOP3Servers.clear();
    iUserSpecifiedSMTPServerUUID = 0;
    iUserSpecifiedPOP3ServerUUID = 0;
    LoadLocalPreferences();
}

// An invalid QVariant from the store means the key is absent.
bool isStored(const QString &key)
{
    return CorePreferences::AppGetKeyTVX(QString(), key).isValid();
}

// UniqueID is left at its default of -1 (see accountLabels), so ids come only from loading or the
// generators.
ServerAuthInfoRef account(const QString &name, const QString &user, const QString &password, qint32 port,
                          qint32 encryption, const QString &server)
{
    auto info = std::make_shared<ServerAuthInfo>();
    info->Name = name;
    info->Username = user;
    info->Password = password;
    info->Port = port;
    info->Encryption = encryption;
    info->Server = server;
    return info;
}

// Ids in list order, for comparing the numbering after a load.
QList<qint32> idsOf(const QList<ServerAuthInfoRef> &accounts)
{
    QList<qint32> ids;
    for (const ServerAuthInfoRef &info : accounts)
        ids.append(info->UniqueID);
    return ids;
}

// The older file's form: URL-encoded cipher bytes with the zero vector.
QString olderForm(const QString &secret)
{
    // Lets a test write a secret in the older form and check that loading still reads it.
    return QString::fromLatin1(StringCoding::EncodingToURL(CorePreferences::CPData_Encrypt(secret)));
}

// Opening with WriteOnly creates or truncates an empty file, so a recent-file entry leads to a
// file that exists; qFatal stops the run if it can't. The QFile closes when it leaves scope.
QString touchedFile(const QString &name)
{
    const QString path = QDir::temp().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

class TestLocalPreferences : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Loading the store runs the set's first start on an empty domain.
    void initTestCase()
    {
        // install must come first, so its defaults and first-start step are registered before Load
        // reads the store.
        install();
        CorePreferences::Load();
    }

    void registersItsDefaultsAfterTheGlobalOnes()
    {
        const QVariantList keys = CorePreferences::defaultsDictionary()->Keys();
        // These five keys must be the last ones registered, in this order.
        QCOMPARE(keys.mid(keys.size() - 5),
                 QVariantList({QStringLiteral("PreferenceCipherKey"), QStringLiteral("ShowFontPreviews"),
                               QStringLiteral("PreferCompanyName"), QStringLiteral("IncludeSystemPOP3Servers"),
                               QStringLiteral("IncludeSystemSMTPServers")}));
        // Starts four from the end, skipping PreferenceCipherKey; the other four must default to
        // true.
        for (qsizetype i = keys.size() - 4; i < keys.size(); ++i)
            QCOMPARE(CorePreferences::defaultsDictionary()->Value(keys.at(i)), QVariant(true));
        QVERIFY(CorePreferences::GetPrefsBoolValue(QStringLiteral("IncludeSystemSMTPServers")));
    }

    void firstStartCreatesAndStoresTheDefaultRules()
    {
        // A first start gives the default rules, no accounts, and both id counters at zero.
        QCOMPARE(xBounceRules, bounceDefaults());
        QCOMPARE(xUnsubscribeRules, unsubscribeDefaults());
        QVERIFY(xUserSpecifiedPOP3Servers.isEmpty() && xUserSpecifiedSMTPServers.isEmpty());
        QCOMPARE(iUserSpecifiedPOP3ServerUUID, 0);
        QCOMPARE(iUserSpecifiedSMTPServerUUID, 0);
        // Flags and lists are stored at once: a start after a crash finds both.
        QVERIFY(CorePreferences::GetPrefsBoolValue(kBounceDone));
        QVERIFY(CorePreferences::GetPrefsBoolValue(kUnsubscribeDone));
        // Restarting shows that the defaults were stored and were not only created in memory.
        restart();
        QCOMPARE(xBounceRules, bounceDefaults());
        QCOMPARE(xUnsubscribeRules, unsubscribeDefaults());
    }

    void rulesSurviveARestart()
    {
        // The third rule has an empty Find and an odd Where, which must be stored and read back
        // unchanged.
        xBounceRules = {{"Undeliverable", "Subject"}, {"daemon", "Sender"}, {"", "Elsewhere"}};
        xUnsubscribeRules.clear();
        SaveLocalPreferences();
        // An empty list writes no key at all.
        QVERIFY(!isStored(kUnsubscribeRules));

        restart();
        QCOMPARE(xBounceRules, Rules({{"Undeliverable", "Subject"}, {"daemon", "Sender"}, {"", "Elsewhere"}}));
        // An emptied list stays empty: its flag is still there.
        QVERIFY(xUnsubscribeRules.isEmpty());
        QVERIFY(CorePreferences::GetPrefsBoolValue(kUnsubscribeDone));

        // A stored rule without its entries reads as empty texts.
        CorePreferences::SetPrefsDictionariesValue(kUnsubscribeRules, {FWDictionary{{"Find", "stop"}}, FWDictionary{}});
        restart();
        // Missing entries become empty texts: {"Find","stop"} reads as ("stop",""), and the empty
        // dictionary as ("","").
        QCOMPARE(xUnsubscribeRules, Rules({{"stop", ""}, {"", ""}}));
    }

    void aListWithoutItsFlagIsReplacedByTheDefaults()
    {
        // The third argument set to true leaves the flag unset, as setPreference in
        // tst_mailaddresses shows, so only the stored list remains.
        CorePreferences::SetPrefsValue(kBounceDone, false, true);
        CorePreferences::SetPrefsDictionariesValue(kBounceRules, {FWDictionary{{"Find", "old"}, {"Where", "Body"}}});
        restart();
        // Without the flag the stored "old" rule is dropped, the six defaults are written back,
        // and the flag is set again.
        QCOMPARE(xBounceRules, bounceDefaults());
        QVERIFY(CorePreferences::GetPrefsBoolValue(kBounceDone));
        QCOMPARE(CorePreferences::GetPrefsDictionariesValue(kBounceRules).size(), 6);
    }

    void accountsSurviveARestartWithFreshIds()
    {
        // Mixes non-ASCII letters, a percent escape, &, =, +, ;, a quote, a CJK character and an
        // emoji outside the BMP, so any step of the store's text coding that loses one of them
        // fails here.
        const QString awkward = QStringLiteral("pässwörd %41 & a=b +;\"中😀");
        // The second account is blank with encryption -1; the third has URL-special characters in
        // its user name.
        xUserSpecifiedPOP3Servers = {account("Home", "ann", awkward, 995, 3, "pop.example.org"),
                                     account("", "", "", 110, -1, "mail.example.net"),
                                     account("Work", "bé=b&c%", "x", 1110, 0, "10.0.0.2")};
        Save_UserSpecifiedPOP3Servers();
        Save_UserSpecifiedSMTPServers(); // an empty list: no key
        QVERIFY(!isStored(kSMTP));

        // Names stay readable; user names and passwords are stored as ASCII
        // cipher text: no keyring answers here (no session bus), so the
        // passwords stay in the file.
        const QList<FWDictionary> stored = CorePreferences::GetPrefsDictionariesValue(kPOP3);
        QCOMPARE(stored.size(), 3);
        // Stored entries come in this key order, with AccountID last.
        QCOMPARE(stored.at(0).Keys(),
                 QVariantList({"Name", "Encryption", "Password", "Port", "Server", "Username", "AccountID"}));
        QCOMPARE(stored.at(0).Value("Name").toString(), QStringLiteral("Home"));
        const QString password = stored.at(0).Value("Password").toString();
        QVERIFY(!password.isEmpty());
        QVERIFY(!password.contains(QStringLiteral("pässwörd")));
        // Every character must be printable ASCII (33 to 126), so the cipher text holds no raw
        // bytes.
        for (QChar c : password)
            QVERIFY(c.unicode() > 32 && c.unicode() < 127);
        // An empty password is stored as an empty text rather than as cipher text.
        QCOMPARE(stored.at(1).Value("Password").toString(), QString());

        restart();
        // Loading numbers the accounts afresh from 1 in list order, whatever ids they had in
        // memory before.
        QCOMPARE(idsOf(xUserSpecifiedPOP3Servers), QList<qint32>({1, 2, 3}));
        const ServerAuthInfo &home = *xUserSpecifiedPOP3Servers.at(0);
        QCOMPARE(home.Name, QStringLiteral("Home"));
        QCOMPARE(home.Username, QStringLiteral("ann"));
        QCOMPARE(home.Password, awkward);
        QCOMPARE(home.Port, 995);
        QCOMPARE(home.Encryption, 3);
        QCOMPARE(home.Server, QStringLiteral("pop.example.org"));
        const ServerAuthInfo &blank = *xUserSpecifiedPOP3Servers.at(1);
        QVERIFY(blank.Name.isEmpty() && blank.Username.isEmpty() && blank.Password.isEmpty());
        QCOMPARE(blank.Encryption, -1);
        QCOMPARE(xUserSpecifiedPOP3Servers.at(2)->Username, QStringLiteral("bé=b&c%"));

        // New accounts take the next id of their own list; ids are not reused.
        QCOMPARE(GenerateNewUserSpecifiedPOP3ServerUUID(), 4);
        QCOMPARE(GenerateNewUserSpecifiedSMTPServerUUID(), 1);
        // Removing id 2 leaves ids 1 and 3; the counter still moves from 4 to 5, id 3 moves to
        // position 1, a missing id gives -1, and the empty SMTP list gives -1 too.
        xUserSpecifiedPOP3Servers.removeAt(ReturnArrayPosForUserSpecifiedPOP3ServerUUID(2));
        QCOMPARE(GenerateNewUserSpecifiedPOP3ServerUUID(), 5);
        QCOMPARE(ReturnArrayPosForUserSpecifiedPOP3ServerUUID(3), 1);
        QCOMPARE(ReturnArrayPosForUserSpecifiedPOP3ServerUUID(2), -1);
        QCOMPARE(ReturnArrayPosForUserSpecifiedSMTPServerUUID(1), -1);

        // Quitting does not store the account lists.
        SaveLocalPreferences();
        restart();
        // The removal above was never saved, so the restart brings back all three stored accounts.
        QCOMPARE(xUserSpecifiedPOP3Servers.size(), 3);
    }

    // Without a keyring every stored secret has its own initialisation
    // vector: under one shared vector, equal texts gave equal cipher texts,
    // and a stored user name XOR its clear text gave the start of the
    // password.
    void withoutAKeyringEachSecretHasItsOwnVector()
    {
        // The test holds only with no keyring; if one answered, the secrets would not be kept in
        // the file.
        QVERIFY(!Keyring::isAvailable());
        // The same text is used as user name and password in both accounts, so a shared vector
        // would give repeated cipher texts.
        xUserSpecifiedSMTPServers = {account("A", "same text", "same text", 25, -1, "a.example.org"),
                                     account("B", "same text", "same text", 25, -1, "b.example.org")};
        Save_UserSpecifiedSMTPServers();
        QSet<QString> texts;
        for (const FWDictionary &stored : CorePreferences::GetPrefsDictionariesValue(kSMTP)) {
            for (const char *entry : {"Username", "Password"}) {
                const QString text = stored.Value(entry).toString();
                QVERIFY2(text.startsWith("iv:"), qPrintable(text));
                texts.insert(text);
            }
        }
        // 2 accounts × 2 entries give 4 texts, and all of them must differ.
        QCOMPARE(texts.size(), 4);
        // Each secret still reads back to its clear text after the restart.
        restart();
        for (const ServerAuthInfoRef &info : xUserSpecifiedSMTPServers) {
            QCOMPARE(info->Username, QStringLiteral("same text"));
            QCOMPARE(info->Password, QStringLiteral("same text"));
        }
    }

    void olderStoredSecretsStillRead_data()
    {
        // The text as found in the store, and the clear secret it must read as.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("secret");
        // As every earlier version wrote it, with the historic key.
        QTest::newRow("older form") << "%7D%EB%D7%95%3F%FE%82%B5" << "password";
        QTest::newRow("older form, as enciphered now") << olderForm("pässwörd 中") << "pässwörd 中";
        // An empty stored text reads as an empty secret.
        QTest::newRow("empty") << "" << "";
        // An "iv:" prefix with a vector but no cipher text reads as empty.
        QTest::newRow("a vector without a text") << "iv:AAAAAAAAAAA=" << "";
    }

    void olderStoredSecretsStillRead()
    {
        QFETCH(QString, stored);
        QFETCH(QString, secret);
        // Checks the decoder directly, then the load path with the same text used as password and
        // as user name.
        QCOMPARE(CorePreferences::secretFromStoredText(stored), secret);
        CorePreferences::SetPrefsDictionariesValue(
            kPOP3, {FWDictionary{{"Password", stored}, {"Server", "pop.example.org"}, {"Username", stored}}});
        restart();
        QCOMPARE(xUserSpecifiedPOP3Servers.at(0)->Password, secret);
        QCOMPARE(xUserSpecifiedPOP3Servers.at(0)->Username, secret);
    }

    // An older file is written again at the first save, the one at quit if
    // no other comes first, in the fresh form.
    void anOlderFileIsRewrittenAtQuit()
    {
        // Both secrets are written in the older form, with no AccountID.
        CorePreferences::SetPrefsDictionariesValue(
            kPOP3, {FWDictionary{{"Password", olderForm("pw")}, {"Server", "pop.example.org"}, {"Username", olderForm("ann")}}});
        restart();
        // This save stands in for the one at quit: the secrets read from the older form are
        // written again with their own vectors.
        SaveLocalPreferences();
        const FWDictionary stored = CorePreferences::GetPrefsDictionariesValue(kPOP3).value(0);
        QVERIFY(stored.Value("Password").toString().startsWith("iv:"));
        QVERIFY(stored.Value("Username").toString().startsWith("iv:"));
        // The rewrite also adds the AccountID entry the older form lacked.
        QVERIFY(!stored.Value("AccountID").toString().isEmpty());
        restart();
        QCOMPARE(xUserSpecifiedPOP3Servers.at(0)->Password, QStringLiteral("pw"));
        QCOMPARE(xUserSpecifiedPOP3Servers.at(0)->Username, QStringLiteral("ann"));
    }

    void missingAccountEntriesTakeTheirDefaults()
    {
        // Only Server is given, so every other entry must take its default.
        CorePreferences::SetPrefsDictionariesValue(kPOP3, {FWDictionary{{"Server", "pop.example.org"}}});
        CorePreferences::SetPrefsDictionariesValue(
            kSMTP, {FWDictionary{{"Server", "smtp.example.org"}}, FWDictionary{{"Port", "587"}, {"Encryption", 2.0}}});
        restart();
        QCOMPARE(xUserSpecifiedPOP3Servers.size(), 1);
        const ServerAuthInfo &pop = *xUserSpecifiedPOP3Servers.at(0);
        // The defaults are port 110 for POP3 and 25 for SMTP, encryption -1, and an empty name.
        QCOMPARE(pop.Port, 110);
        QCOMPARE(pop.Encryption, -1);
        QCOMPARE(pop.Name, QString());
        QCOMPARE(pop.Server, QStringLiteral("pop.example.org"));
        QCOMPARE(idsOf(xUserSpecifiedSMTPServers), QList<qint32>({1, 2}));
        QCOMPARE(xUserSpecifiedSMTPServers.at(0)->Port, 25);
        QCOMPARE(xUserSpecifiedSMTPServers.at(1)->Port, 587);
        QCOMPARE(xUserSpecifiedSMTPServers.at(1)->Encryption, 2);
    }

    void recentFilesKeepTheirOrder()
    {
        RecentFiles recent;
        recent.install();
        // Prepending in reverse leaves recent.files in the order of paths: newest, middle, oldest.
        const QStringList paths{touchedFile("newest.qmmd"), touchedFile("middle.qmmd"), touchedFile("oldest.qmmd")};
        for (auto it = paths.crbegin(); it != paths.crend(); ++it)
            recent.files.prepend(SmartFolderItemTVX::Create(FolderItem(*it)));
        // A null entry is skipped when saving, so 3 entries are stored, not 4.
        recent.files.append(nullptr);
        SaveLocalPreferences();
        QCOMPARE(CorePreferences::GetPrefsDictionariesValue(QStringLiteral("NSRecentDocumentsTVX")).size(), 3);

        // A file deleted meanwhile is gone after the restart; so are entries
        // that lead nowhere.
        QVERIFY(QFile::remove(paths.at(1)));
        QList<FWDictionary> stored = CorePreferences::GetPrefsDictionariesValue(QStringLiteral("NSRecentDocumentsTVX"));
        // An empty path, a path to no file, and an entry with no file_data at all must each be
        // dropped on load.
        stored.append(FWDictionary{{"file_data", ""}});
        stored.append(FWDictionary{{"file_data", "/no/such/file.qmmd"}});
        stored.append(FWDictionary{});
        CorePreferences::SetPrefsDictionariesValue(QStringLiteral("NSRecentDocumentsTVX"), stored);
        // The new host must be installed before restart so that the load hands the surviving
        // entries to it.
        RecentFiles after;
        after.install();
        restart();
        QCOMPARE(after.paths(), QStringList({paths.at(0), paths.at(2)}));
        // The pruned list is saved back, so only the 2 files that exist remain stored.
        QCOMPARE(CorePreferences::GetPrefsDictionariesValue(QStringLiteral("NSRecentDocumentsTVX")).size(), 2);
        // Removes the lambdas that point at the local objects before they go out of scope.
        setRecentFilesHost({});
    }

    void accountLabels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("label");
        // A new account with nothing set shows only ":" and its port, here ":0".
        QTest::newRow("new account") << "" << "" << "" << 0 << ":0";
        QTest::newRow("name wins") << "Office" << "ann" << "smtp.example.org" << 25 << "Office";
        // A name made of one blank counts as a name and wins over user and server.
        QTest::newRow("a blank is a name") << " " << "ann" << "smtp.example.org" << 25 << " ";
        QTest::newRow("user, server and port") << "" << "ann" << "smtp.example.org" << 587 << "ann@smtp.example.org:587";
        // Without a server the "@" stays, followed directly by ":" and the port.
        QTest::newRow("user without server") << "" << "ann" << "" << 25 << "ann@:25";
        QTest::newRow("server and port") << "" << "" << "pop.example.org" << 110 << "pop.example.org:110";
        QTest::newRow("negative port") << "" << "" << "h" << -1 << "h:-1";
    }

    void accountLabels()
    {
        QFETCH(QString, name);
        QFETCH(QString, user);
        QFETCH(QString, server);
        QFETCH(int, port);
        QFETCH(QString, label);
        ServerAuthInfo info;
        // A fresh ServerAuthInfo starts with UniqueID -1, before any id is given out.
        QCOMPARE(info.UniqueID, -1);
        info.Name = name;
        info.Username = user;
        info.Server = server;
        info.Port = port;
        QCOMPARE(info.GetDisplayName(), label);
    }
};

QTEST_GUILESS_MAIN(TestLocalPreferences)
#include "tst_localpreferences.moc"

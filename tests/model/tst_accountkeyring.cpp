// SPDX-License-Identifier: GPL-3.0-or-later
// The server account passwords in a real Secret Service: GNOME Keyring on a
// private session bus, started by the test itself.
#include "core/CorePreferences.h"
#include "core/StringCoding.h"
#include "model/LocalPreferences.h"
#include "platform/keyring/Keyring.h"
#include "support/PrivateKeyring.h"

#include <QTest>

using namespace LocalPreferences;

namespace {

// These are the preference keys under which the SMTP and POP3 account lists are stored as lists of
// dictionaries. storedAccount reads them raw, to see what the file itself holds.
const QString kSMTPKey = QStringLiteral("UserSpecifiedSMTPServers");
const QString kPOP3Key = QStringLiteral("UserSpecifiedPOP3Servers");
// This is the service attribute of every keyring entry that inKeyring looks for. It is paired with
// a user attribute that names the account's kind and its AccountID.
const QString kService = QStringLiteral("com.tavrel.quillmarsh");

// Acts as a fresh start. The in-memory account lists and both UUID values are reset before
// LoadLocalPreferences, so everything seen afterwards comes from the stored preferences and the
// keyring, not from what the test set by hand.
void restart()
{
    xUserSpecifiedSMTPServers.clear();
    xUserSpecifiedPOP3Servers.clear();
    iUserSpecifiedSMTPServerUUID = 0;
    iUserSpecifiedPOP3ServerUUID = 0;
    LoadLocalPreferences();
}

// The port, encryption and server are fixed so that tests differ only in name, user and password.
// AccountID is not set here; after a save the tests find it filled.
ServerAuthInfoRef account(const QString &name, const QString &user, const QString &password)
{
    auto info = std::make_shared<ServerAuthInfo>();
    info->Name = name;
    info->Username = user;
    info->Password = password;
    info->Port = 587;
    info->Encryption = 3;
    info->Server = QStringLiteral("smtp.example.org");
    return info;
}

// Reads one account dictionary from the stored preferences rather than from the loaded lists.
// value() gives an empty dictionary when index is past the end, so HasKey on it is false.
FWDictionary storedAccount(const QString &key, qsizetype index)
{
    return CorePreferences::GetPrefsDictionariesValue(key).value(index);
}

// The older file's form: URL-encoded cipher bytes with the zero vector.
QString olderForm(const QString &secret)
{
    // Gives the stored text that anOlderFileMovesItsPasswordsAtTheFirstSave plants for both the
    // password and the username. The same call gives the expected text when that test checks that
    // reading left the file unchanged.
    return QString::fromLatin1(StringCoding::EncodingToURL(CorePreferences::CPData_Encrypt(secret)));
}

} // namespace

// Runs against a keyring that initTestCase starts for the test run. init empties the stored
// account lists before each test. Entries are checked both through Keyring and through m_keyring,
// a second reader that does not go through the preferences code.
class TestAccountKeyring : public QObject
{
    Q_OBJECT

    PrivateKeyring m_keyring;

    // The password another reader of the keyring finds for the account.
    QString inKeyring(const QString &kind, const ServerAuthInfo &info, bool *found) const
    {
        // An entry is found only under the kind and the AccountID the account was saved with.
        // found, not the returned text, tells whether an entry matched, because an empty text is
        // also a possible answer.
        return m_keyring.lookup({QStringLiteral("server"), kService, QStringLiteral("user"),
                                 kind + QLatin1Char('/') + info.AccountID},
                                found);
    }

private Q_SLOTS:
    // The keyring is started first. If it fails, its own message fails the whole run through
    // QVERIFY2. install and CorePreferences::Load follow, and availability is checked only after
    // them.
    void initTestCase()
    {
        const QString failure = m_keyring.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        install();
        CorePreferences::Load();
        QVERIFY(Keyring::isAvailable());
    }

    // Saving the emptied lists clears the accounts stored by the previous test, so index 0 in
    // storedAccount refers to this test's first account.
    void init()
    {
        xUserSpecifiedSMTPServers.clear();
        xUserSpecifiedPOP3Servers.clear();
        Save_UserSpecifiedSMTPServers();
        Save_UserSpecifiedPOP3Servers();
    }

    // Uses Keyring directly with a plain key, apart from the account lists. It checks read before
    // write, replacement, and removal, including removal of an entry that is already gone.
    void keyringStoresReadsReplacesAndRemoves()
    {
        const QString key = QStringLiteral("SMTP/test-account");
        QCOMPARE(Keyring::read(key).outcome, Keyring::Outcome::NotFound);
        QCOMPARE(Keyring::write(key, QStringLiteral("first pässwörd 中")), Keyring::Outcome::Done);
        Keyring::Secret secret = Keyring::read(key);
        QCOMPARE(secret.outcome, Keyring::Outcome::Done);
        QCOMPARE(secret.text, QStringLiteral("first pässwörd 中"));
        bool found = false;
        // m_keyring reads with the attributes inKeyring uses, so this shows that Keyring::write
        // stored the entry under the key as the user attribute.
        QCOMPARE(m_keyring.lookup({"server", kService, "user", key}, &found), QStringLiteral("first pässwörd 中"));
        QVERIFY(found);

        QCOMPARE(Keyring::write(key, QStringLiteral("second")), Keyring::Outcome::Done);
        QCOMPARE(Keyring::read(key).text, QStringLiteral("second"));

        QCOMPARE(Keyring::remove(key), Keyring::Outcome::Done);
        QCOMPARE(Keyring::read(key).outcome, Keyring::Outcome::NotFound);
        m_keyring.lookup({"server", kService, "user", key}, &found);
        QVERIFY(!found);
        // Nothing to remove is no failure.
        QCOMPARE(Keyring::remove(key), Keyring::Outcome::Done);
    }

    void passwordsLiveInTheKeyringNotTheFile()
    {
        // The password with a semicolon and non-ASCII letters checks that the text round-trips
        // unchanged. The second account has an empty password, which must leave no keyring entry
        // at all.
        xUserSpecifiedSMTPServers = {account("Office", "ann", "s3cret;pässwörd"), account("Empty", "bob", "")};
        xUserSpecifiedPOP3Servers = {account("Inbox", "ann", "pop secret")};
        Save_UserSpecifiedSMTPServers();
        Save_UserSpecifiedPOP3Servers();

        const FWDictionary office = storedAccount(kSMTPKey, 0);
        // The stored dictionary has exactly these keys, in this order, and no Password key. The
        // password went to the keyring, and AccountID is what links the file's dictionary to it.
        QCOMPARE(office.Keys(), QVariantList({"Name", "Encryption", "Port", "Server", "Username", "AccountID"}));
        const ServerAuthInfo &stored = *xUserSpecifiedSMTPServers.at(0);
        QCOMPARE(office.Value("AccountID").toString(), stored.AccountID);
        QVERIFY(!stored.AccountID.isEmpty());
        bool found = false;
        QCOMPARE(inKeyring("SMTP", stored, &found), QStringLiteral("s3cret;pässwörd"));
        QVERIFY(found);
        QCOMPARE(inKeyring("POP3", *xUserSpecifiedPOP3Servers.at(0), &found), QStringLiteral("pop secret"));
        // An empty password is nowhere.
        inKeyring("SMTP", *xUserSpecifiedSMTPServers.at(1), &found);
        QVERIFY(!found);

        // After the restart the passwords come back from the keyring by AccountID. The empty one
        // stays empty because nothing was stored for it.
        restart();
        QCOMPARE(xUserSpecifiedSMTPServers.at(0)->Password, QStringLiteral("s3cret;pässwörd"));
        QCOMPARE(xUserSpecifiedSMTPServers.at(0)->Username, QStringLiteral("ann"));
        QCOMPARE(xUserSpecifiedSMTPServers.at(1)->Password, QString());
        QCOMPARE(xUserSpecifiedPOP3Servers.at(0)->Password, QStringLiteral("pop secret"));
    }

    void editsReplaceAndDeletionsRemoveTheKeyringEntry()
    {
        // Three accounts are saved. Then the list is replaced by an edited copy of the first and
        // by the third with its password cleared, while the second is dropped.
        xUserSpecifiedSMTPServers = {account("Office", "ann", "old"), account("Gone", "cy", "gone secret"),
                                     account("Cleared", "di", "cleared secret")};
        Save_UserSpecifiedSMTPServers();
        // The dropped and the cleared records are kept in variables so that their AccountIDs can
        // still be looked up after they leave the list.
        const ServerAuthInfoRef gone = xUserSpecifiedSMTPServers.at(1);
        const ServerAuthInfoRef cleared = xUserSpecifiedSMTPServers.at(2);

        // An edit is a new record with the same identity.
        ServerAuthInfoRef edited = account("Office", "ann", "new");
        edited->AccountID = xUserSpecifiedSMTPServers.at(0)->AccountID;
        // Clearing the password of an account that stays must remove its keyring entry, just as
        // deleting the account does.
        cleared->Password.clear();
        xUserSpecifiedSMTPServers = {edited, cleared};
        Save_UserSpecifiedSMTPServers();

        bool found = false;
        QCOMPARE(inKeyring("SMTP", *edited, &found), QStringLiteral("new"));
        inKeyring("SMTP", *gone, &found);
        QVERIFY(!found);
        inKeyring("SMTP", *cleared, &found);
        QVERIFY(!found);
        restart();
        QCOMPARE(xUserSpecifiedSMTPServers.size(), 2);
        QCOMPARE(xUserSpecifiedSMTPServers.at(0)->Password, QStringLiteral("new"));
        QCOMPARE(xUserSpecifiedSMTPServers.at(1)->Password, QString());
    }

    void anOlderFileMovesItsPasswordsAtTheFirstSave()
    {
        // The POP3 list is planted in the older stored form. The first account has an encoded
        // password and username; the second has no password key at all.
        CorePreferences::SetPrefsDictionariesValue(
            kPOP3Key, {FWDictionary{{"Name", "Old"}, {"Encryption", -1}, {"Password", olderForm("old pässword")},
                                    {"Port", 110}, {"Server", "pop.example.org"}, {"Username", olderForm("ann")}},
                       FWDictionary{{"Name", "No password"}, {"Server", "pop.example.net"}}});
        restart();
        QCOMPARE(xUserSpecifiedPOP3Servers.at(0)->Password, QStringLiteral("old pässword"));
        QCOMPARE(xUserSpecifiedPOP3Servers.at(0)->Username, QStringLiteral("ann"));
        // Reading changes nothing.
        QCOMPARE(storedAccount(kPOP3Key, 0).Value("Password").toString(), olderForm("old pässword"));

        // The first save, here the one at quit, moves it.
        SaveLocalPreferences();
        // After the save the Password key is gone, and the username is rewritten in the iv: form.
        // The password now sits in the keyring under the AccountID stored beside it.
        const FWDictionary moved = storedAccount(kPOP3Key, 0);
        QVERIFY(!moved.HasKey("Password"));
        QVERIFY(moved.Value("Username").toString().startsWith("iv:"));
        const ServerAuthInfo &old = *xUserSpecifiedPOP3Servers.at(0);
        QCOMPARE(moved.Value("AccountID").toString(), old.AccountID);
        bool found = false;
        QCOMPARE(inKeyring("POP3", old, &found), QStringLiteral("old pässword"));
        QVERIFY(found);
        // The account that never had a password gains no Password key from the save either.
        QVERIFY(!storedAccount(kPOP3Key, 1).HasKey("Password"));

        restart();
        QCOMPARE(xUserSpecifiedPOP3Servers.at(0)->Password, QStringLiteral("old pässword"));
        QCOMPARE(xUserSpecifiedPOP3Servers.at(0)->Username, QStringLiteral("ann"));
        QCOMPARE(xUserSpecifiedPOP3Servers.at(1)->Password, QString());
        // Nothing is left to move: a further quit leaves the file alone.
        const QList<FWDictionary> before = CorePreferences::GetPrefsDictionariesValue(kPOP3Key);
        SaveLocalPreferences();
        // Comparing the whole stored list shows that the second save writes exactly the
        // dictionaries the first one left.
        QCOMPARE(CorePreferences::GetPrefsDictionariesValue(kPOP3Key), before);
    }

    // A password the keyring would not give at start-up shows empty; a save
    // meanwhile must not take that for a cleared password.
    void aPasswordNotReadIsNotCleared()
    {
        xUserSpecifiedSMTPServers = {account("Office", "ann", "kept")};
        Save_UserSpecifiedSMTPServers();
        // Locking makes the restart's keyring read fail, so the loaded password is empty. The
        // keyring is unlocked again before the save, so that the save could have touched the
        // entry.
        QVERIFY(m_keyring.lock());
        restart();
        QCOMPARE(xUserSpecifiedSMTPServers.at(0)->Password, QString());
        QVERIFY(m_keyring.unlock());
        xUserSpecifiedSMTPServers.at(0)->Name = QStringLiteral("Office, renamed");
        // Only the name has changed. The save must neither remove the keyring entry nor store a
        // Password key, even though the loaded password is empty.
        Save_UserSpecifiedSMTPServers();
        QVERIFY(!storedAccount(kSMTPKey, 0).HasKey("Password"));
        restart();
        QCOMPARE(xUserSpecifiedSMTPServers.at(0)->Name, QStringLiteral("Office, renamed"));
        QCOMPARE(xUserSpecifiedSMTPServers.at(0)->Password, QStringLiteral("kept"));
    }

    void aRefusedPasswordStaysInTheFile()
    {
        xUserSpecifiedSMTPServers = {account("Office", "ann", "kept before")};
        Save_UserSpecifiedSMTPServers();
        // Unlike the previous test, here the save itself runs while the keyring is locked.
        QVERIFY(m_keyring.lock());

        xUserSpecifiedSMTPServers.at(0)->Password = QStringLiteral("typed while locked");
        Save_UserSpecifiedSMTPServers();
        // With the keyring write refused, the password falls back to the file in the iv: form.
        // secretFromStoredText turns that form back into the typed text.
        const QString stored = storedAccount(kSMTPKey, 0).Value("Password").toString();
        QVERIFY(stored.startsWith("iv:"));
        QCOMPARE(CorePreferences::secretFromStoredText(stored), QStringLiteral("typed while locked"));
        QVERIFY(m_keyring.unlock());
        restart();
        // The file's password wins over the keyring's older one, which the
        // next save replaces.
        QCOMPARE(xUserSpecifiedSMTPServers.at(0)->Password, QStringLiteral("typed while locked"));
        // With the keyring open again, this save moves the password out of the file and into the
        // keyring under the account's AccountID.
        SaveLocalPreferences();
        QVERIFY(!storedAccount(kSMTPKey, 0).HasKey("Password"));
        bool found = false;
        QCOMPARE(inKeyring("SMTP", *xUserSpecifiedSMTPServers.at(0), &found), QStringLiteral("typed while locked"));
    }
};

// No window is shown, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestAccountKeyring)
#include "tst_accountkeyring.moc"

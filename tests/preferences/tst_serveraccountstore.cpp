// SPDX-License-Identifier: GPL-3.0-or-later
// The user's own accounts as the editor and the preferences window change
// them, without widgets: ids, places, what is stored, and the refresh.
#include "prefs_helper.h"

#include "core/CorePreferences.h"
#include "model/LocalPreferences.h"
#include "model/SharedMailState.h"
#include "preferences/ServerAccountStore.h"

#include <QtTest>

using ServerAccountStore::Kind;

namespace {

// Each kind keeps its list of accounts under its own key; the tests read these keys back to see
// what was actually stored, apart from the in-memory lists.
const QString kSMTPKey = QStringLiteral("UserSpecifiedSMTPServers");
const QString kPOP3Key = QStringLiteral("UserSpecifiedPOP3Servers");

// Port 25 and a fourth argument of -1, which the editor tests show as "None" in the encryption
// menu.
ServerAuthInfoRef account(const QString &name, const QString &server)
{
    return makeAccount(name, server, 25, -1);
}

// True when the key holds any value at all, so a key that was removed can be told apart from a key
// that holds an empty list.
bool isStored(const QString &key)
{
    return CorePreferences::AppGetKeyTVX(QString(), key).isValid();
}

} // namespace

class TestServerAccountStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Done once for the run; m_window's reloads field is how every test counts the preferences
    // window's refreshes.
    void initTestCase()
    {
        installPreferences(&m_window);
    }

    // Runs before each test. Emptying the lists makes ids start from 1 again, and resetting
    // reloads means a test counts only its own refreshes.
    void init()
    {
        forgetAccounts();
        m_window.reloads = 0;
    }

    // Names read as "name#id". The SMTP ids go 1 then 2 even though a POP3 append came in between,
    // so each kind numbers its accounts on its own.
    void eachKindCountsItsOwnIds()
    {
        ServerAccountStore::append(Kind::SMTP, account("Work", "smtp.example.org"));
        ServerAccountStore::append(Kind::POP3, account("Home", "pop.example.org"));
        ServerAccountStore::append(Kind::SMTP, account("Other", "mail.example.net"));
        QCOMPARE(accountNames(Kind::SMTP), (QStringList{"Work#1", "Other#2"}));
        QCOMPARE(accountNames(Kind::POP3), QStringList{"Home#1"});
    }

    void anEditKeepsIdAndPlace()
    {
        for (const char *name : {"A", "B", "C"})
            ServerAccountStore::append(Kind::SMTP, account(name, "x"));
        ServerAuthInfoRef edited = account("B2", "y");
        // Id 2 is B's id, so the edit replaces B at row 1 instead of adding a row.
        edited->UniqueID = 2;
        ServerAccountStore::storeEdited(Kind::SMTP, edited);
        QCOMPARE(accountNames(Kind::SMTP), (QStringList{"A#1", "B2#2", "C#3"}));
        // The list holds the very object that was passed in, not an equal copy.
        QCOMPARE(ServerAccountStore::accounts(Kind::SMTP).at(1), edited);
        // One store gives one refresh.
        QCOMPARE(m_window.reloads, 1);

        // An account deleted meanwhile: the edit comes back as a new one
        // rather than being lost or written outside the list.
        ServerAuthInfoRef orphan = account("Gone", "z");
        orphan->UniqueID = 9;
        // replace finds no account with id 9 and reports false. storeEdited then appends the
        // account and gives it the next id, 4, rather than keeping 9.
        QVERIFY(!ServerAccountStore::replace(Kind::SMTP, orphan));
        ServerAccountStore::storeEdited(Kind::SMTP, orphan);
        QCOMPARE(accountNames(Kind::SMTP), (QStringList{"A#1", "B2#2", "C#3", "Gone#4"}));
        // Four dictionaries stored shows that the re-added account was written as well, not only
        // kept in memory.
        QCOMPARE(CorePreferences::GetPrefsDictionariesValue(kSMTPKey).size(), 4);
    }

    void removingStoresOnlyItsKind()
    {
        for (const char *name : {"A", "B", "C"})
            ServerAccountStore::append(Kind::POP3, account(name, "x"));
        ServerAccountStore::append(Kind::SMTP, account("S", "smtp"));
        // Both kinds are saved first, so the SMTP key holds a stored list that can be compared
        // after the POP3 removal.
        ServerAccountStore::save(Kind::POP3);
        ServerAccountStore::save(Kind::SMTP);
        const QList<FWDictionary> smtpBefore = CorePreferences::GetPrefsDictionariesValue(kSMTPKey);

        // Ids of the selected rows from the last row up; one is no longer there.
        ServerAccountStore::removeSelected(Kind::POP3, {3, 7, 1});
        // Ids 3 and 1 go. Id 7 matches nothing and is skipped. B keeps id 2 because the remaining
        // accounts are not renumbered.
        QCOMPARE(accountNames(Kind::POP3), QStringList{"B#2"});
        QCOMPARE(CorePreferences::GetPrefsDictionariesValue(kPOP3Key).size(), 1);
        QCOMPARE(CorePreferences::GetPrefsDictionariesValue(kSMTPKey), smtpBefore);
        // The whole removal gives a single refresh, not one per row.
        QCOMPARE(m_window.reloads, 1);

        // Nothing selected: nothing stored, nothing refreshed.
        ServerAccountStore::removeSelected(Kind::POP3, {});
        QCOMPARE(m_window.reloads, 1);

        // An emptied list removes its key.
        ServerAccountStore::removeSelected(Kind::POP3, {2});
        // Removing the last POP3 account deletes its key instead of storing an empty list, and the
        // SMTP key stays.
        QVERIFY(!isStored(kPOP3Key));
        QVERIFY(isStored(kSMTPKey));
    }

    void secretsAreStoredEnciphered()
    {
        const QString user = QStringLiteral("jane.mailer@example.org");
        // Quotes, a space and non-ASCII letters make any slip in escaping or encoding show up in
        // the file.
        const QString password = QStringLiteral("Tr0ub4dor&3 \"quoted\" pässwört");
        ServerAuthInfoRef info = account("Work", "smtp.example.org");
        info->Username = user;
        info->Password = password;
        ServerAccountStore::storeEdited(Kind::SMTP, info);

        const QByteArray file = preferenceFile();
        // Finding the server name shows the file was written and holds this account, so the checks
        // for absence below mean something.
        QVERIFY(file.contains("smtp.example.org"));
        for (const QString &secret : {user, password}) {
            QVERIFY(!file.contains(secret.toUtf8()));
            QVERIFY(!file.contains(QUrl::toPercentEncoding(secret)));
        }
        // Part of the user name alone must not appear either, so a partly encoded form would also
        // fail.
        QVERIFY(!file.contains("jane.mailer"));

        // What a new run reads deciphers to what was typed.
        ServerAccountStore::accounts(Kind::SMTP).clear();
        // Clearing the list and this counter imitates a new run. The load must then give the
        // account id 1 again.
        LocalPreferences::iUserSpecifiedSMTPServerUUID = 0;
        LocalPreferences::LoadLocalPreferences();
        const ServerAuthInfo &read = *ServerAccountStore::accounts(Kind::SMTP).value(0);
        QCOMPARE(read.Username, user);
        QCOMPARE(read.Password, password);
        QCOMPARE(read.UniqueID, 1);
    }

private:
    ListsWindow m_window;
};

QTEST_MAIN(TestServerAccountStore)
#include "tst_serveraccountstore.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/UserIdentity.h"

#include <QTest>

class TestUserIdentity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Resets the account source and clears EMAIL after every test, so a fake account or address
    // set by one test is not seen by the next.
    void cleanup()
    {
        UserIdentity::setAccountSource({});
        qunsetenv("EMAIL");
    }

    void fullNameFromTheCommentField_data()
    {
        QTest::addColumn<QString>("gecos");
        QTest::addColumn<QString>("expected");
        // The comment field is comma-separated, and only the first field is the full name; the
        // rest are dropped.
        QTest::newRow("all fields") << "Ada Lovelace,Room 12,555-1,555-2,other" << "Ada Lovelace";
        QTest::newRow("name only") << "Ada Lovelace" << "Ada Lovelace";
        QTest::newRow("blanks trimmed") << "  Ada Lovelace  ,x" << "Ada Lovelace";
        // An empty first field gives an empty name even when other fields are filled.
        QTest::newRow("empty name field") << ",Room 12,," << "";
        QTest::newRow("empty") << "" << "";
        // "&" becomes the login name with its first letter upper-cased: login "ada" and "& Smith"
        // give "Ada Smith".
        QTest::newRow("ampersand is the login name") << "& Smith,," << "Ada Smith";
    }
    void fullNameFromTheCommentField()
    {
        QFETCH(QString, gecos);
        QFETCH(QString, expected);
        // Every row uses the login name "ada", which only the ampersand row shows.
        QCOMPARE(UserIdentity::fullNameFromGecos(gecos, QStringLiteral("ada")), expected);
    }

    void systemNameFallsBackToTheLoginName()
    {
        // systemUserName prefers the name from the comment field, falls back to the login name
        // when that field is empty, and gives an empty string when the account has neither.
        UserIdentity::setAccountSource([] { return UserIdentity::Account{"ada", "Ada Lovelace,,,"}; });
        QCOMPARE(UserIdentity::systemUserName(), QStringLiteral("Ada Lovelace"));
        UserIdentity::setAccountSource([] { return UserIdentity::Account{"ada", ",,,"}; });
        QCOMPARE(UserIdentity::systemUserName(), QStringLiteral("ada"));
        UserIdentity::setAccountSource([] { return UserIdentity::Account{}; });
        QCOMPARE(UserIdentity::systemUserName(), QString());
    }

    // Runs against the machine's real account, after cleanup has reset the source.
    void theRealAccountHasALoginName() { QVERIFY(!UserIdentity::currentAccount().loginName.isEmpty()); }

    void emailComesFromTheEnvironment()
    {
        // With EMAIL unset the address is empty; when it is set, surrounding blanks and the
        // newline are trimmed.
        QCOMPARE(UserIdentity::emailAddress(), QString());
        qputenv("EMAIL", " ada@example.org \n");
        QCOMPARE(UserIdentity::emailAddress(), QStringLiteral("ada@example.org"));
    }
};

QTEST_GUILESS_MAIN(TestUserIdentity)
#include "tst_useridentity.moc"

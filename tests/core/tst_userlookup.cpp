// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ExtensionDatabase.h"
#include "core/UserLookup.h"
#include "platform/system/UserIdentity.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds a contacts database with the two tables the lookup reads and the
// given rows.
bool makeContactsDatabase(const QString &path, const QStringList &statements)
{
    // The flag starts true and each statement runs only while it is still true, so after the first
    // failed statement the rest are skipped and only that first error is warned about.
    bool ok = true;
    {
        // The named "fixture" connection keeps the default connection free. The inner scope
        // destroys db and query before removeDatabase runs at the end, which Qt needs so that the
        // connection is no longer in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery query(db);
        // In the rows below, the second column marks a card as the user's own (1 or 0). A
        // display-flags value of 1 makes the organization the name.
        const QStringList schema{
            "create table ZABCDRECORD (Z_PK integer primary key, ZSOURCEWHERECONTACTISME integer, ZFIRSTNAME text, "
            "ZLASTNAME text, ZORGANIZATION text, ZDISPLAYFLAGS integer)",
            "create table ZABCDEMAILADDRESS (Z_PK integer primary key, ZOWNER integer, ZADDRESS text)"};
        // The schema runs before the caller's rows, so the inserts always find their tables.
        for (const QString &statement : schema + statements) {
            if (ok && !query.exec(statement)) {
                qWarning() << statement << query.lastError().text();
                ok = false;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    return ok;
}

} // namespace

class TestUserLookup : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    // Runs before every test and every data row. The account's second field is "Gecos Name,,,",
    // and the rows expect "Gecos Name", so only the text before the first comma becomes the
    // fallback name.
    void init()
    {
        UserIdentity::setAccountSource([] { return UserIdentity::Account{"ada", "Gecos Name,,,"}; });
        qputenv("EMAIL", "env@example.org");
        // The path is emptied here and in cleanup so that no test inherits a database from the one
        // before it.
        UserLookup::setContactsDatabasePath(QString());
    }
    void cleanup()
    {
        // An empty function puts the account source back to its default.
        UserIdentity::setAccountSource({});
        qunsetenv("EMAIL");
        UserLookup::setContactsDatabasePath(QString());
    }

    void sourcesInOrder_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");

        // The arguments are Z_PK, the own-card flag, first name, last name, organization and
        // display flags. Text is passed with its SQL quotes, while NULL is passed bare.
        const QString card = QStringLiteral("insert into ZABCDRECORD values (%1, %2, %3, %4, %5, %6)");
        // Z_PK is left out so SQLite numbers the addresses in the order they are inserted.
        const QString address = QStringLiteral("insert into ZABCDEMAILADDRESS (ZOWNER, ZADDRESS) values (%1, %2)");

        // The only card has the own-card flag 0, so both the name and the email fall back to the
        // account and to EMAIL.
        QTest::newRow("no own card: the system decides")
            << QStringList{card.arg("1", "0", "'Other'", "'Person'", "NULL", "0"), address.arg("1", "'other@x.org'")}
            << "Gecos Name" << "env@example.org";
        QTest::newRow("first name only") << QStringList{card.arg("1", "1", "'Ada'", "NULL", "NULL", "NULL")} << "Ada"
                                         << "env@example.org";
        // An empty first name counts as missing, so the name is the last name alone, with no
        // leading space.
        QTest::newRow("last name only") << QStringList{card.arg("1", "1", "''", "'Lovelace'", "NULL", "0")}
                                        << "Lovelace" << "env@example.org";
        // With display flags 0 the organization "Firm" is ignored, and first and last name are
        // joined with one space.
        QTest::newRow("first and last") << QStringList{card.arg("1", "1", "'Ada'", "'Lovelace'", "'Firm'", "0")}
                                        << "Ada Lovelace" << "env@example.org";
        QTest::newRow("company card")
            << QStringList{card.arg("1", "1", "'Ada'", "'Lovelace'", "'Analytical Ltd'", "1")} << "Analytical Ltd"
            << "env@example.org";
        // A company card whose organization is empty gives no name, so the lookup moves on to the
        // second own card.
        QTest::newRow("company card without company passed over")
            << QStringList{card.arg("1", "1", "'Ada'", "'Lovelace'", "''", "1"),
                           card.arg("2", "1", "'Second'", "NULL", "NULL", "0")}
            << "Second" << "env@example.org";
        // A card with neither first nor last name and display flags 0 gives no name; its
        // organization is not used, and the account decides.
        QTest::newRow("empty card passed over to the system")
            << QStringList{card.arg("1", "1", "NULL", "''", "'Firm'", "0")} << "Gecos Name" << "env@example.org";
        // The name and the email are found separately: the name comes from card 1 and the address
        // from card 2. NULL and empty addresses are skipped, and the first non-empty address wins
        // over the later one.
        QTest::newRow("second card has the address")
            << QStringList{card.arg("1", "1", "'Ada'", "NULL", "NULL", "0"), card.arg("2", "1", "NULL", "NULL", "NULL", "0"),
                           address.arg("2", "NULL"), address.arg("2", "''"), address.arg("2", "'ada@example.org'"),
                           address.arg("2", "'late@example.org'")}
            << "Ada" << "ada@example.org";
        // The address belongs to Z_PK 7, which is no own card, so EMAIL still decides.
        QTest::newRow("another card's address is not ours")
            << QStringList{card.arg("1", "1", "'Ada'", "NULL", "NULL", "0"), address.arg("7", "'else@example.org'")}
            << "Ada" << "env@example.org";
    }
    void sourcesInOrder()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, name);
        QFETCH(QString, email);

        // Each data row gets its own file, named after its tag, so no row sees another row's data.
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".abcddb");
        QVERIFY(makeContactsDatabase(path, rows));
        // The bytes taken before the lookup are compared at the end, showing that the lookup
        // leaves the file unchanged.
        const QByteArray before = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        UserLookup::setContactsDatabasePath(path);

        QCOMPARE(GlobalMethods::GetUserNameWithoutApproval(), name);
        QCOMPARE(GlobalMethods::GetUserEMailWithoutApproval(), email);
        // GetUserInfo gives the same two values, name first and email second.
        QCOMPARE(GlobalMethods::GetUserInfo(), (QStringList{name, email}));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before); // only read
    }

    // Three kinds of unusable file are tried, and each one must give exactly the system values.
    void unusableDatabasesAreSkipped()
    {
        // Missing (and not created), not a database, a database without the tables.
        const QString missing = m_dir.filePath(QStringLiteral("missing.abcddb"));
        const QString garbage = m_dir.filePath(QStringLiteral("garbage.abcddb"));
        const QString empty = m_dir.filePath(QStringLiteral("empty.abcddb"));
        {
            QFile file(garbage);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("this is not a database");
        }
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("empty"));
            db.setDatabaseName(empty);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("create table other (x integer)")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("empty"));

        for (const QString &path : {missing, garbage, empty}) {
            UserLookup::setContactsDatabasePath(path);
            QCOMPARE(GlobalMethods::GetUserInfo(), (QStringList{"Gecos Name", "env@example.org"}));
        }
        // The lookup must not create the missing file as a side effect of trying to open it.
        QVERIFY(!QFile::exists(missing));
    }

    void nothingAnywhereGivesTwoEmptyTexts()
    {
        // The account has no fields and EMAIL is unset, so both results are null strings rather
        // than a default.
        UserIdentity::setAccountSource([] { return UserIdentity::Account{}; });
        qunsetenv("EMAIL");
        QCOMPARE(GlobalMethods::GetUserInfo(), (QStringList{QString(), QString()}));
    }

    void fieldsAsText()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fields"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        {
            QSqlQuery query(db);
            // Each column tests one value type: SQL NULL, an integer, UTF-8 text and a blob, whose
            // expected text is given below.
            QVERIFY(query.exec(QStringLiteral("select NULL as n, 42 as i, 'Grüße' as t, x'636166e9' as b")));
            QVERIFY(query.next());
            const QSqlRecord row = query.record();
            QCOMPARE(ExtensionDatabase::StringValueTVX(row.field(QStringLiteral("n"))), QString());
            QCOMPARE(ExtensionDatabase::StringValueTVX(row.field(QStringLiteral("i"))), QStringLiteral("42"));
            QCOMPARE(ExtensionDatabase::StringValueTVX(row.field(QStringLiteral("t"))), QStringLiteral("Grüße"));
            // Bytes in an 8-bit encoding are settled to text.
            QCOMPARE(ExtensionDatabase::StringValueTVX(row.field(QStringLiteral("b"))), QStringLiteral("caf\u00e9"));
            // A field name that is not in the record gives a null string, not an error.
            QCOMPARE(ExtensionDatabase::StringValueTVX(row.field(QStringLiteral("absent"))), QString());
        }
        db.close();
        // Assigning an empty handle drops the last reference to the connection, so removeDatabase
        // does not warn that it is still in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("fields"));
    }
};

QTEST_GUILESS_MAIN(TestUserLookup)
#include "tst_userlookup.moc"

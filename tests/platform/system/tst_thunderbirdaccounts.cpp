// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SharedMailState.h"
#include "platform/system/ThunderbirdAccounts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Each fake home folder lives under the test data's thunderbird folder; read() gets such a folder,
// not a prefs.js path.
QString fixture(const QString &name)
{
    return QStringLiteral(QM_TEST_DATA_DIR "/thunderbird/") + name;
}

// Builds an expected account from literal pairs; QVariantMap::insert replaces, so a repeated key
// keeps its last value.
QVariantMap account(std::initializer_list<std::pair<QString, QVariant>> entries)
{
    QVariantMap map;
    for (const auto &[key, value] : entries)
        map.insert(key, value);
    return map;
}

// Copies every entry with setValue into the FWDictionary form that Engine::AddSystemServerAccounts
// takes.
FWDictionary toDictionary(const QVariantMap &values)
{
    FWDictionary dictionary;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        dictionary.setValue(it.key(), it.value());
    return dictionary;
}

} // namespace

class TestThunderbirdAccounts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theInstalledProfileGivesItsServers()
    {
        // read returns two lists: delivery accounts for sending, and mail accounts for receiving,
        // including IMAP and local folders.
        const ThunderbirdAccounts::Accounts found = ThunderbirdAccounts::read(fixture(QStringLiteral("installed")));
        // Listed order; TLS from the first byte is the only SSLEnabled one,
        // STARTTLS is StartTLSRequired, and missing ports take the
        // security's default.
        const QList<QVariantMap> delivery{
            account({{"AccountName", "Work \\ outgoing"},
                     {"Hostname", "smtp.example.org"},
                     {"Username", "anna"},
                     {"PortNumber", 465},
                     {"SSLEnabled", true}}),
            account({{"AccountName", ""}, {"Hostname", "relay.example.org"}, {"Username", ""}, {"PortNumber", 2525}}),
            account({{"AccountName", ""},
                     {"Hostname", "submit.example.org"},
                     {"Username", "bob"},
                     {"PortNumber", 587},
                     {"StartTLSRequired", true}}),
        };
        QCOMPARE(found.deliveryAccounts, delivery);
        const QList<QVariantMap> mail{
            account({{"AccountName", QStringLiteral("Caf\u00E9 \"Mail\"")},
                     {"Hostname", "pop.example.org"},
                     {"Username", "anna"},
                     {"PortNumber", 995},
                     {"AccountType", "POPAccount"},
                     {"SSLEnabled", true}}),
            account({{"AccountName", "anna@imap.example.org"},
                     {"Hostname", "imap.example.org"},
                     {"Username", "anna"},
                     {"PortNumber", 993},
                     {"AccountType", "imap"},
                     {"SSLEnabled", true}}),
            account({{"AccountName", "Plain POP"},
                     {"Hostname", "pop.plain.example.org"},
                     {"Username", "robert"},
                     {"PortNumber", 1110},
                     {"AccountType", "POPAccount"},
                     {"StartTLSRequired", true}}),
            account({{"AccountName", "Local Folders"},
                     {"Hostname", "Local Folders"},
                     {"Username", ""},
                     {"AccountType", "none"}}),
        };
        // The local folders entry has no PortNumber key at all and an empty Username; like IMAP,
        // it is still listed here, and filtering is left to the next step.
        QCOMPARE(found.mailAccounts, mail);
    }

    void theAccountsBecomeSystemServers()
    {
        // ServerDataSMTP and ServerDataPOP3 are global lists, so they are emptied before the
        // counts are checked and again at the end, leaving nothing for other tests.
        Engine::ServerDataSMTP.clear();
        Engine::ServerDataPOP3.clear();
        const ThunderbirdAccounts::Accounts found = ThunderbirdAccounts::read(fixture(QStringLiteral("installed")));
        QList<FWDictionary> delivery;
        QList<FWDictionary> mail;
        for (const QVariantMap &entry : found.deliveryAccounts)
            delivery.append(toDictionary(entry));
        for (const QVariantMap &entry : found.mailAccounts)
            mail.append(toDictionary(entry));
        Engine::AddSystemServerAccounts(delivery, mail);
        // All three delivery accounts become SMTP servers, in the order the profile lists them.
        QCOMPARE(Engine::ServerDataSMTP.size(), 3);
        // TLS from the first byte, plain, and STARTTLS: required like TLS,
        // never "None", which a relay on the way could strip.
        QCOMPARE(Engine::ServerDataSMTP.at(0)->Encryption, 1);
        QCOMPARE(Engine::ServerDataSMTP.at(1)->Encryption, -1);
        QCOMPARE(Engine::ServerDataSMTP.at(2)->Encryption, 3);
        // IMAP and the local folders never reach the POP3 list.
        QCOMPARE(Engine::ServerDataPOP3.size(), 2);
        // POP3 order follows the mail list: pop.example.org first, then the plain POP server on
        // 1110, which carries StartTLSRequired.
        QCOMPARE(Engine::ServerDataPOP3.at(0)->Server, QStringLiteral("pop.example.org"));
        QCOMPARE(Engine::ServerDataPOP3.at(1)->Port, 1110);
        QCOMPARE(Engine::ServerDataPOP3.at(0)->Encryption, 1);
        QCOMPARE(Engine::ServerDataPOP3.at(1)->Encryption, 3);
        // Nothing in the profile supplies a password, and each added server gets UniqueID -1
        // whether it is SMTP or POP3.
        for (const ServerAuthInfoRef &server : Engine::ServerDataSMTP + Engine::ServerDataPOP3) {
            QVERIFY(server->Password.isEmpty());
            QCOMPARE(server->UniqueID, -1);
        }
        Engine::ServerDataSMTP.clear();
        Engine::ServerDataPOP3.clear();
    }

    void theProfileIsChosenByItsMarks_data()
    {
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("host");
        // Each row names a home folder whose profile marks differ; the first delivery host shows
        // which profile read() picked.
        QTest::newRow("the installation's default") << "installed" << "smtp.example.org";
        QTest::newRow("marked default") << "marked" << "two.example.org";
        QTest::newRow("first of the Flatpak folder") << "flatpak" << "flatpak.example.org";
    }

    void theProfileIsChosenByItsMarks()
    {
        QFETCH(QString, home);
        QFETCH(QString, host);
        const ThunderbirdAccounts::Accounts found = ThunderbirdAccounts::read(fixture(home));
        QVERIFY(!found.deliveryAccounts.isEmpty());
        // Checking only the first delivery account is enough to tell the profiles apart, since
        // each fixture's first server has its own host.
        QCOMPARE(found.deliveryAccounts.first().value(QStringLiteral("Hostname")).toString(), host);
    }

    void nothingReadableGivesNoAccounts_data()
    {
        QTest::addColumn<QString>("home");
        // A prefs.js that cannot be parsed and a home with no profile both end the same way: empty
        // lists, not an error.
        QTest::newRow("damaged prefs.js") << fixture(QStringLiteral("damaged"));
        QTest::newRow("no profile") << fixture(QStringLiteral("none-here"));
    }

    void nothingReadableGivesNoAccounts()
    {
        QFETCH(QString, home);
        // read has no failure value; "nothing found" is two empty lists.
        const ThunderbirdAccounts::Accounts found = ThunderbirdAccounts::read(home);
        QVERIFY(found.deliveryAccounts.isEmpty());
        QVERIFY(found.mailAccounts.isEmpty());
    }

    void anOversizedPrefsFileIsRefused()
    {
        QTemporaryDir folder;
        QFile big(folder.filePath(QStringLiteral("prefs.js")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        big.write("user_pref(\"mail.smtpservers\", \"smtp1\");\n");
        // The file grows to one byte past 16 MiB while its first line stays a valid pref, so
        // readPrefs must refuse it for its size, not for its content.
        big.resize(16 * 1024 * 1024 + 1);
        big.close();
        QVERIFY(!ThunderbirdAccounts::readPrefs(big.fileName()));
    }

    void prefsLinesAreReadStrictly_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("string with escapes") << "user_pref(\"k\", \"a\\\"b\\\\c\\n\\u00e9\\x41\");"
                                             << QVariant(QStringLiteral("a\"b\\c\n\u00e9A"));
        // Numbers come back as qlonglong, so a QVariant holding int would not compare equal.
        QTest::newRow("negative number") << "user_pref(\"k\", -12);" << QVariant(qlonglong(-12));
        // Blanks are allowed around the parentheses, the comma and before the semicolon.
        QTest::newRow("boolean") << "  user_pref( \"k\" ,false ) ;" << QVariant(false);
        // This row and the next three are rejected lines: readPrefs still succeeds, but "k" is
        // absent, so value() gives an invalid QVariant.
        QTest::newRow("unterminated string") << "user_pref(\"k\", \"abc);" << QVariant();
        QTest::newRow("missing semicolon") << "user_pref(\"k\", 1)" << QVariant();
        QTest::newRow("other function") << "pref(\"k\", 1);" << QVariant();
        QTest::newRow("bare word") << "user_pref(\"k\", maybe);" << QVariant();
    }

    void prefsLinesAreReadStrictly()
    {
        QFETCH(QString, line);
        QFETCH(QVariant, value);
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("prefs.js")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The line is written as UTF-8 and ends in a newline, as in a real prefs.js.
        file.write(line.toUtf8() + "\n");
        file.close();
        const auto prefs = ThunderbirdAccounts::readPrefs(file.fileName());
        // Even a rejected line must not make the whole file fail; only its key is missing.
        QVERIFY(prefs);
        QCOMPARE(prefs->value(QStringLiteral("k")), value);
    }
};

QTEST_GUILESS_MAIN(TestThunderbirdAccounts)
#include "tst_thunderbirdaccounts.moc"

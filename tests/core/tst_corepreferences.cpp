// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CorePreferences.h"
#include "core/CorePreferencesState.h"
#include "platform/prefs/PlistStore.h"
#include "platform/prefs/PlistXml.h"
#include "platform/system/FWErrors.h"
#include "support/LogRecorder.h"

#include <QFile>
#include <QSaveFile>
#include <QTest>

using namespace CorePreferences;

// A text literal must reach the text setter, never the Boolean one; other
// pointers are refused at compile time.
template<typename V>
concept Storable = requires(V value) { SetPrefsValue(QString(), value, false); };
// These assertions are checked at compile time. If the setter overloads change so that a UTF-16
// literal or an object pointer starts converting to one of them, the build fails instead of a
// test.
static_assert(Storable<const char *>);
static_assert(!Storable<const char16_t *>);
static_assert(!Storable<QObject *>);

namespace {

// These are the exact log lines that logsFailedSynchronisationsOnly expects. They are compared as
// whole strings inside a QStringList, so any change to the wording must be made here too.
const QString kSyncFailure =
    QStringLiteral("CFPreferencesMBS: Failed to synchronize preferences between RAM and disk.");
const QString kDefaultsSyncFailure =
    QStringLiteral("NSUserDefaultsMBS: Failed to synchronize preferences between RAM and disk.");

// Reads straight from a fresh PlistStore, skipping the getters' defaults and conversions, so a
// test can check the raw kind that was stored. A null result means the key holds nothing.
PlistValue stored(const QString &key) { return PlistStore().value(key); }

// Writes a raw value without going through the setters. Because QVERIFY returns only from this
// helper, a failed write is reported but the calling test keeps running.
void store(const QString &key, const PlistValue &value) { QVERIFY(PlistStore().setValue(key, value)); }

// Each row works on a key of its own, so rows cannot see each other.
QString rowKey() { return QStringLiteral("row ") + QString::fromUtf8(QTest::currentDataTag()); }

// An invalid QVariant in a data row means no registered default. Skipping the call leaves the key
// without one, so the getter's last fallback is what gets tested.
void setDefault(const QString &key, const QVariant &value)
{
    if (value.isValid())
        SetPrefsDefaultValue(key, value);
}

// Returns an empty array when the file cannot be opened, for example after it has been removed.
// Otherwise it returns the file's exact bytes, so a test can check that a failed sync left them
// untouched.
QByteArray fileBytes()
{
    QFile file(PlistStore::ownDomainFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the domain file the way an editor would.
void replaceFile(const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and renames it on commit, so the store only ever sees a
    // complete replacement.
    QSaveFile file(PlistStore::ownDomainFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // The bytes reach the real path only on commit. If the commit fails, the old file stays in
    // place.
    QVERIFY(file.commit());
}

// Builds a one-entry dictionary whose value is text. The UTF-8 conversion lets the data rows use
// plain C literals.
PlistValue dictOf(const char *key, const char *value)
{
    return PlistValue::fromDictionary({{QString::fromUtf8(key), PlistValue::fromString(QString::fromUtf8(value))}});
}

} // namespace

// All test slots share one preference domain for the whole run, and they run in declaration order.
// Keys written by one test stay visible to later tests, so each test uses keys of its own.
class TestCorePreferences : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Fixes the local zone before Load so that date conversions run against a zone with
        // daylight saving. tzset makes the C library reread TZ.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        // Load must run before any getter, because later tests rely on the global defaults it
        // registers.
        Load();
        QVERIFY(HasInitialized());
    }

    void answersTheGlobalDefaultsWhenNothingIsStored()
    {
        QCOMPARE(GetPrefsNumberValue(QStringLiteral("ProxyPort")), 80.0);
        QCOMPARE(GetPrefsStrValue(QStringLiteral("SoftwareUpdateLastMsg")), QStringLiteral("Not checked."));
        QCOMPARE(GetPrefsBoolValue(QStringLiteral("CheckUpdatesAtStartup")), true);
        QCOMPARE(GetPrefsBoolValue(QStringLiteral("ShowDebugMenu")), false);
        // The lists are compared element by element, so Keys() must give exactly this order.
        // Adding or removing a global default means updating this list.
        QCOMPARE(defaultsDictionary()->Keys(),
                 QVariantList({QStringLiteral("CheckUpdatesAtStartup"), QStringLiteral("ShowUnsupportedWarning"),
                               QStringLiteral("ShowDebugMenu"), QStringLiteral("EnableLiveSearch"),
                               QStringLiteral("ProxyPort"), QStringLiteral("ResolveFileLocationsExtensively"),
                               QStringLiteral("SoftwareUpdateLastMsg"), QStringLiteral("UpdateCheckAddress"),
                               QStringLiteral("WebNoticesAddress"), QStringLiteral("ProblemReportAddress"),
                               QStringLiteral("HomePageAddress"), QStringLiteral("OnlineHelpAddress"),
                               QStringLiteral("PreferenceCipherKey")}));
        // Load marks the platform's exception setting on every start.
        QCOMPARE(stored(QStringLiteral("NSApplicationShowExceptions")), PlistValue::fromBool(true));
    }

    // Worked examples: the text " 25 " is trimmed and parsed to 25.0. The text "abc" cannot be
    // parsed, so the default 42 is used, or 0.0 when there is no default. A stored Boolean does
    // not count as a number, so the default 3.5 wins. A text default "12" is parsed to 12.0.
    void numberGetterFallsBack_data()
    {
        QTest::addColumn<PlistValue>("value");
        QTest::addColumn<QVariant>("registered");
        QTest::addColumn<double>("expected");
        QTest::newRow("number") << PlistValue::fromReal(2.5) << QVariant(9) << 2.5;
        QTest::newRow("integer") << PlistValue::fromInteger(7) << QVariant() << 7.0;
        QTest::newRow("numeric text") << PlistValue::fromString(QStringLiteral(" 25 ")) << QVariant() << 25.0;
        QTest::newRow("abc takes the default") << PlistValue::fromString(QStringLiteral("abc")) << QVariant(42) << 42.0;
        QTest::newRow("abc without default") << PlistValue::fromString(QStringLiteral("abc")) << QVariant() << 0.0;
        QTest::newRow("Boolean is no number") << PlistValue::fromBool(true) << QVariant(3.5) << 3.5;
        QTest::newRow("nothing stored") << PlistValue() << QVariant(QStringLiteral("12")) << 12.0;
    }
    void numberGetterFallsBack()
    {
        QFETCH(PlistValue, value);
        QFETCH(QVariant, registered);
        QFETCH(double, expected);
        store(rowKey(), value);
        setDefault(rowKey(), registered);
        // The default is consulted only when the stored value is missing or cannot be used as a
        // number.
        QCOMPARE(GetPrefsNumberValue(rowKey()), expected);
    }

    // Scalars are turned into text: the real 80 becomes "80" with no decimal part, true becomes
    // "True", and data is read as its bytes. A dictionary cannot be turned into text, so the
    // default "d" is returned instead.
    void textGetterFallsBack_data()
    {
        QTest::addColumn<PlistValue>("value");
        QTest::addColumn<QVariant>("registered");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << PlistValue::fromString(QStringLiteral("a")) << QVariant(QStringLiteral("d")) << "a";
        QTest::newRow("number as text") << PlistValue::fromReal(80) << QVariant() << "80";
        QTest::newRow("Boolean as text") << PlistValue::fromBool(true) << QVariant() << "True";
        QTest::newRow("data as text") << PlistValue::fromData("bytes") << QVariant() << "bytes";
        QTest::newRow("dictionary takes the default") << dictOf("a", "b") << QVariant(QStringLiteral("d")) << "d";
        QTest::newRow("nothing stored, no default") << PlistValue() << QVariant() << "";
    }
    void textGetterFallsBack()
    {
        QFETCH(PlistValue, value);
        QFETCH(QVariant, registered);
        QFETCH(QString, expected);
        store(rowKey(), value);
        setDefault(rowKey(), registered);
        QCOMPARE(GetPrefsStrValue(rowKey()), expected);
        // The binary getter follows the same fallback rules and returns the UTF-8 bytes of the
        // text result, so one table covers both getters.
        QCOMPARE(GetPrefsBinaryValue(rowKey()), expected.toUtf8());
    }

    // A stored false beats a registered true, which shows the default only fills a missing key.
    // The text "No" reads as false and the integer 1 reads as true.
    void booleanGetterFallsBack_data()
    {
        QTest::addColumn<PlistValue>("value");
        QTest::addColumn<QVariant>("registered");
        QTest::addColumn<bool>("expected");
        QTest::newRow("stored false beats default") << PlistValue::fromBool(false) << QVariant(true) << false;
        QTest::newRow("text no") << PlistValue::fromString(QStringLiteral("No")) << QVariant(true) << false;
        QTest::newRow("number 1") << PlistValue::fromInteger(1) << QVariant() << true;
        QTest::newRow("nothing stored, default") << PlistValue() << QVariant(true) << true;
        QTest::newRow("nothing stored, no default") << PlistValue() << QVariant() << false;
    }
    void booleanGetterFallsBack()
    {
        QFETCH(PlistValue, value);
        QFETCH(QVariant, registered);
        QFETCH(bool, expected);
        store(rowKey(), value);
        setDefault(rowKey(), registered);
        QCOMPARE(GetPrefsBoolValue(rowKey()), expected);
    }

    void dictionaryGettersTakeWhatIsADictionary()
    {
        const FWDictionary a{{QStringLiteral("k"), QStringLiteral("a")}};
        const FWDictionary b{{QStringLiteral("k"), QStringLiteral("b")}};
        store(QStringLiteral("single"), dictOf("k", "a"));
        // The plural getter keeps only the dictionary entries of an array, in their original
        // order, and silently drops the text "x". The result is {a, b}.
        store(QStringLiteral("mixed"), PlistValue::fromArray({dictOf("k", "a"), PlistValue::fromString(QStringLiteral("x")),
                                                              dictOf("k", "b")}));
        store(QStringLiteral("text"), PlistValue::fromString(QStringLiteral("x")));

        QCOMPARE(GetPrefsDictionariesValue(QStringLiteral("single")), QList<FWDictionary>{a});
        QCOMPARE(GetPrefsDictionariesValue(QStringLiteral("mixed")), QList<FWDictionary>({a, b}));
        QCOMPARE(GetPrefsDictionariesValue(QStringLiteral("text")), QList<FWDictionary>());
        QCOMPARE(GetPrefsDictionariesValue(QStringLiteral("nothing")), QList<FWDictionary>());
        QCOMPARE(GetPrefsDictionaryValue(QStringLiteral("single")), std::optional<FWDictionary>(a));
        // The singular getter accepts only a single dictionary, so an array gives nullopt even
        // though it contains dictionaries.
        QCOMPARE(GetPrefsDictionaryValue(QStringLiteral("mixed")), std::nullopt);

        // A stored text is not a dictionary, so the registered list default answers instead.
        SetPrefsDefaultValue(QStringLiteral("text"), QVariant::fromValue(QList<FWDictionary>{b}));
        QCOMPARE(GetPrefsDictionariesValue(QStringLiteral("text")), QList<FWDictionary>{b});
        SetPrefsDefaultValue(QStringLiteral("mixed"), QVariant::fromValue(b));
        QCOMPARE(GetPrefsDictionaryValue(QStringLiteral("mixed")), std::optional<FWDictionary>(b));

        // A default of the wrong kind is a programming error the caller sees.
        SetPrefsDefaultValue(QStringLiteral("wrong"), QStringLiteral("no dictionary"));
        // The wrong-kind default makes all three getters throw. The date getter throws even though
        // a nullopt fallback was passed.
        QVERIFY_THROWS_EXCEPTION(TypeMismatchException, GetPrefsDictionaryValue(QStringLiteral("wrong")));
        QVERIFY_THROWS_EXCEPTION(TypeMismatchException, GetPrefsDictionariesValue(QStringLiteral("wrong")));
        QVERIFY_THROWS_EXCEPTION(TypeMismatchException, GetPrefsDateValue(QStringLiteral("wrong"), std::nullopt));
    }

    void settersStoreTheirKinds()
    {
        // The plain C literal reaches the text setter. With the last argument false, the value is
        // stored as plain text.
        SetPrefsValue(QStringLiteral("s"), "text", false);
        SetPrefsValue(QStringLiteral("b"), true);
        SetPrefsValue(QStringLiteral("n"), 8080);
        SetPrefsValue(QStringLiteral("r"), 2.5);
        // The explicit length 2 keeps the embedded NUL byte, which would otherwise end the literal
        // early.
        SetPrefsBinaryValue(QStringLiteral("bin"), QByteArray("\0\xff", 2));
        SetPrefsDictionaryValue(QStringLiteral("d"), FWDictionary({{QStringLiteral("Port"), 25}}));
        SetPrefsDictionariesValue(QStringLiteral("ds"), {FWDictionary({{QStringLiteral("Find"), QStringLiteral("x")}})});

        QCOMPARE(stored(QStringLiteral("s")), PlistValue::fromString(QStringLiteral("text")));
        QCOMPARE(stored(QStringLiteral("b")), PlistValue::fromBool(true));
        // The integer 8080 passed to the number setter is stored as a real, while the integer 25
        // inside a dictionary stays an integer.
        QCOMPARE(stored(QStringLiteral("n")), PlistValue::fromReal(8080));
        QCOMPARE(stored(QStringLiteral("r")), PlistValue::fromReal(2.5));
        QCOMPARE(stored(QStringLiteral("bin")), PlistValue::fromData(QByteArray("\0\xff", 2)));
        QCOMPARE(stored(QStringLiteral("d")),
                 PlistValue::fromDictionary({{QStringLiteral("Port"), PlistValue::fromInteger(25)}}));
        QCOMPARE(stored(QStringLiteral("ds")), PlistValue::fromArray({dictOf("Find", "x")}));
        QCOMPARE(GetPrefsNumberValue(QStringLiteral("n")), 8080.0);
    }

    // storeSomething puts back a stored false before each case, so each removal rule is seen on
    // its own. The default true registered for the key shows when the default comes back.
    void settersRemoveByTheirRule()
    {
        const QString key = QStringLiteral("removed");
        SetPrefsDefaultValue(key, true);
        const auto storeSomething = [&] {
            store(key, PlistValue::fromBool(false));
            QVERIFY(!stored(key).isNull());
        };

        storeSomething();
        // Empty text removes the key rather than storing an empty string, whether or not it is
        // enciphered.
        SetPrefsValue(key, QString(), false);
        QVERIFY(stored(key).isNull());

        storeSomething();
        SetPrefsValue(key, QString(), true);
        QVERIFY(stored(key).isNull());
        const QString secret = QStringLiteral("secret without default");
        // On a key with no default, storing an enciphered value and then empty text still removes
        // the key, and the enciphering getter then returns empty text.
        SetPrefsValue(secret, QStringLiteral("x"), true);
        SetPrefsValue(secret, QString(), true);
        QVERIFY(stored(secret).isNull());
        QCOMPARE(GetPrefsStrValue(secret, true), QString());

        storeSomething();
        // With the third argument true, the Boolean setter here removes the key instead of storing
        // false. After that, the registered true answers again.
        SetPrefsValue(key, false, true);
        QVERIFY(stored(key).isNull());
        QCOMPARE(GetPrefsBoolValue(key), true); // the default again

        storeSomething();
        // The number setter with the same flag also removes the key rather than storing 1.0.
        SetPrefsValue(key, 1.0, true);
        QVERIFY(stored(key).isNull());

        storeSomething();
        // An empty optional date, an empty byte array, nullopt and an empty list each remove the
        // key in the cases below.
        SetPrefsValue(key, std::optional<FWDate>());
        QVERIFY(stored(key).isNull());

        storeSomething();
        SetPrefsBinaryValue(key, QByteArray());
        QVERIFY(stored(key).isNull());

        storeSomething();
        SetPrefsDictionaryValue(key, std::nullopt);
        QVERIFY(stored(key).isNull());

        storeSomething();
        SetPrefsDictionariesValue(key, {});
        QVERIFY(stored(key).isNull());

        // An empty dictionary is a value, not nil.
        SetPrefsDictionaryValue(key, FWDictionary());
        QCOMPARE(stored(key), PlistValue::fromDictionary({}));
    }

    void datesReadBackAsTheSameMoment()
    {
        const FWDate exact = FWDate::fromTotalSeconds(123456.75);
        SetPrefsValue(QStringLiteral("date"), exact);
        // A date is stored as its total seconds, a real number, so the fraction 0.75 survives the
        // round trip exactly.
        QCOMPARE(stored(QStringLiteral("date")), PlistValue::fromReal(123456.75));
        QCOMPARE(GetPrefsDateValue(QStringLiteral("date"), std::nullopt)->TotalSeconds(), 123456.75);

        // A date kept in another zone is the same moment when it comes back.
        const FWDate newYork = FWDate::fromFieldsAtOffset(2015, 3, 7, 10, 5, 2, -5);
        SetPrefsValue(QStringLiteral("date"), newYork);
        // Only the moment is compared, through UTC. The fields of the date read back are not
        // checked against the -5 offset.
        QCOMPARE(GetPrefsDateValue(QStringLiteral("date"), std::nullopt)->toUtc(), newYork.toUtc());

        // Nothing stored: the registered default, else the fallback.
        const FWDate fallback = FWDate::fromFields(2000, 1, 2);
        // With no default registered, the fallback is returned as given, including nullopt.
        QCOMPARE(GetPrefsDateValue(QStringLiteral("no date"), fallback), std::optional<FWDate>(fallback));
        QCOMPARE(GetPrefsDateValue(QStringLiteral("no date"), std::nullopt), std::nullopt);
        // Once a default is registered, it takes precedence over the caller's fallback.
        SetPrefsDefaultValue(QStringLiteral("no date"), QVariant::fromValue(exact));
        QCOMPARE(GetPrefsDateValue(QStringLiteral("no date"), fallback), std::optional<FWDate>(exact));
    }

    // Each cipher has as many bytes as the plain text has UTF-8 bytes. "password" is 8 bytes and
    // 16 hex digits. The address is 16 bytes and 32 hex digits. "p@ss wörd" is 9 characters but 10
    // bytes, because ö takes two bytes, giving 20 hex digits.
    void enciphersWithTheKnownCipher_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QByteArray>("cipherHex");
        QTest::newRow("password") << QStringLiteral("password") << QByteArray("7DBCD76F937F5F08");
        QTest::newRow("user name") << QStringLiteral("user@example.com")
                                   << QByteArray("78F9C19408F488B0E9CBB6594ED2F953");
        QTest::newRow("UTF-8 bytes") << QStringLiteral("p@ss w\u00f6rd") << QByteArray("7DCAD79568E6336742AF");
    }
    void enciphersWithTheKnownCipher()
    {
        QFETCH(QString, plain);
        QFETCH(QByteArray, cipherHex);
        const QByteArray cipher = CPData_Encrypt(plain);
        QCOMPARE(cipher.toHex().toUpper(), cipherHex);
        QCOMPARE(CPData_Encrypt(plain), cipher); // every call starts afresh
        QCOMPARE(CPData_Decrypt(cipher), plain);

        // LogRecorder captures log output while it is alive. The enciphered write and read must
        // log nothing.
        LogRecorder log;
        SetPrefsValue(QStringLiteral("Password"), plain, true);
        QCOMPARE(stored(QStringLiteral("Password")), PlistValue::fromData(cipher)); // n bytes in, n bytes out
        // Passing true makes the getter decipher the stored data back to the plain text.
        QCOMPARE(GetPrefsStrValue(QStringLiteral("Password"), true), plain);
        QVERIFY(log.logLines().isEmpty());
    }

    void theCipherKeyIsASetting()
    {
        // PreferenceCipherKey is an ordinary setting read by CPData_Encrypt, so changing it
        // changes the cipher of the same plain text.
        SetPrefsValue(QStringLiteral("PreferenceCipherKey"), "another key", false);
        const QByteArray other = CPData_Encrypt(QStringLiteral("password"));
        // Empty text removes the setting, so the registered default key applies again. That is why
        // the known cipher from the previous test deciphers, and why later tests are unaffected.
        SetPrefsValue(QStringLiteral("PreferenceCipherKey"), QString(), false);
        QVERIFY(other.toHex().toUpper() != "7DBCD76F937F5F08");
        QCOMPARE(CPData_Decrypt(QByteArray::fromHex("7DBCD76F937F5F08")), QStringLiteral("password"));
    }

    void writesTheDictionaryAsPropertyListText()
    {
        // The text is parsed back by PlistXml, and the integer 25 comes back as an integer rather
        // than a real.
        const QString xml = FWDictToNativeStr(FWDictionary({{QStringLiteral("Port"), 25}}));
        QCOMPARE(PlistXml::read(xml.toUtf8()),
                 PlistValue::fromDictionary({{QStringLiteral("Port"), PlistValue::fromInteger(25)}}));
    }

    void otherDomainsReadAsEmpty()
    {
        // Nothing is read from the named domain, so the result is 0.0 without a default.
        QCOMPARE(GetPrefsNumberValue(QStringLiteral("AppleKeyboardUIMode"), QStringLiteral("NSGlobalDomain")), 0.0);
        // A default registered without a domain also answers a read that names NSGlobalDomain.
        SetPrefsDefaultValue(QStringLiteral("AppleKeyboardUIMode"), 2);
        QCOMPARE(GetPrefsNumberValue(QStringLiteral("AppleKeyboardUIMode"), QStringLiteral("NSGlobalDomain")), 2.0);
    }

    // Last: it leaves a broken preference file behind until it repairs it.
    void logsFailedSynchronisationsOnly()
    {
        // Writes a real value first, so the domain file exists with content before it is replaced.
        SetPrefsValue(QStringLiteral("kept"), "value", false);
        const QByteArray broken("<plist><dict><key>kept</key>");
        replaceFile(broken);
        // The recorder is created after the file is replaced, so it only captures what follows.
        LogRecorder log;

        // Reads take the default path without a word.
        QCOMPARE(GetPrefsStrValue(QStringLiteral("kept")), QString());
        // A read from the unparsable file falls back like a missing key and logs nothing.
        QVERIFY(log.logLines().isEmpty());

        // A write fails to synchronise and logs exactly one line, with the store's prefix.
        SetPrefsValue(QStringLiteral("Password"), "hunter2", true);
        QCOMPARE(log.logLines(), QStringList{kSyncFailure});
        log.clear();
        Synchronize();
        // An explicit Synchronize logs both failures, the store line first and then the defaults
        // line.
        QCOMPARE(log.logLines(), QStringList({kSyncFailure, kDefaultsSyncFailure}));
        // A failed synchronisation leaves the broken file byte for byte as it was.
        QCOMPARE(fileBytes(), broken);

        // Removing the file lets the store start again from empty. After that, synchronising and
        // writing log nothing and the new value reads back.
        QVERIFY(QFile::remove(PlistStore::ownDomainFilePath()));
        log.clear();
        Synchronize();
        SetPrefsValue(QStringLiteral("kept"), "again", false);
        QVERIFY(log.logLines().isEmpty());
        QCOMPARE(GetPrefsStrValue(QStringLiteral("kept")), QStringLiteral("again"));
    }
};

// QTEST_GUILESS_MAIN supplies main with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestCorePreferences)
#include "tst_corepreferences.moc"

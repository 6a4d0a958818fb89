// SPDX-License-Identifier: GPL-3.0-or-later
// The preference store's life cycle: the process starts unloaded, Load runs
// once, Save any number of times. The test functions run in order and share
// that one life.
#include "core/CorePreferences.h"
#include "core/CorePreferencesState.h"
#include "core/GlobalMethods.h"
#include "core/Startup.h"
#include "platform/prefs/PlistStore.h"
#include "platform/system/FWErrors.h"

#include <QCoreApplication>
#include <QTest>

using namespace CorePreferences;

namespace {

// Each hook appends one line describing the state it saw. Tests clear the list and then compare
// the exact sequence, so both the order of hooks and the number of calls are checked.
QStringList steps;

// Reads straight from the plist store, bypassing the preference getters, so a test can see what
// has actually been written even before Load.
PlistValue stored(const QString &key) { return PlistStore().value(key); }

// Installs three hooks: setting up defaults, loading, and saving. Each one records what the
// preference state looked like at the moment it ran.
void recordingHooks()
{
    setLocalPreferenceHooks({
        [] {
            steps << QStringLiteral("setup defaults: loaded=%1 global defaults=%2")
                         .arg(HasInitialized())
                         .arg(defaultsDictionary()->HasKey(QStringLiteral("SoftwareUpdateLastMsg")));
            SetPrefsDefaultValue(QStringLiteral("ShowFontPreviews"), true);
        },
        [] {
            steps << QStringLiteral("load: loaded=%1 reads=%2 exceptions key=%3")
                         .arg(HasInitialized())
                         .arg(GetPrefsStrValue(QStringLiteral("StoredBeforeLoad")))
                         .arg(!stored(QStringLiteral("NSApplicationShowExceptions")).isNull());
        },
        [] {
            steps << QStringLiteral("save: last version=%1").arg(stored(QStringLiteral("LastVersion")).toString());
        },
    });
}

} // namespace

class TestPreferenceStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs first, before Load. Setters write to the store immediately, while getters return only
    // defaults.
    void beforeLoadOnlyDefaultsAnswer()
    {
        QVERIFY(!HasInitialized());
        QVERIFY(!defaultsDictionary());
        // With no defaults dictionary yet, setting a default throws NilObjectException instead of
        // creating the dictionary.
        QVERIFY_THROWS_EXCEPTION(NilObjectException, SetPrefsDefaultValue(QStringLiteral("k"), 1));
        // Without a key the cipher would quietly make bytes nobody can read.
        QVERIFY_THROWS_EXCEPTION(NilObjectException, CPData_Encrypt(QStringLiteral("secret")));

        // Setters already write; getters do not read yet.
        SetPrefsValue(QStringLiteral("CheckUpdatesAtStartup"), true);
        SetPrefsValue(QStringLiteral("StoredBeforeLoad"), "stored", false);
        SetPrefsValue(QStringLiteral("SomeDate"), FWDate::fromTotalSeconds(5));
        QCOMPARE(stored(QStringLiteral("CheckUpdatesAtStartup")), PlistValue::fromBool(true));
        // The store holds true, yet the getter gives false, because getters do not read the store
        // before Load.
        QCOMPARE(GetPrefsBoolValue(QStringLiteral("CheckUpdatesAtStartup")), false);
        QCOMPARE(GetPrefsStrValue(QStringLiteral("StoredBeforeLoad")), QString());
        QCOMPARE(GetPrefsDictionariesValue(QStringLiteral("StoredBeforeLoad")), QList<FWDictionary>());
        const FWDate fallback = FWDate::fromFields(1999, 9, 9);
        // The stored date is ignored before Load, so the caller's fallback comes back.
        QCOMPARE(GetPrefsDateValue(QStringLiteral("SomeDate"), fallback), std::optional<FWDate>(fallback));

        // Once something has created the defaults (the debugging switch
        // does), they answer, still without the stored value.
        ensureDefaultsDictionary();
        SetPrefsDefaultValue(QStringLiteral("StoredBeforeLoad"), QStringLiteral("default"));
        QCOMPARE(GetPrefsStrValue(QStringLiteral("StoredBeforeLoad")), QStringLiteral("default"));
        QCOMPARE(GetPrefsStrValue(QStringLiteral("StoredBeforeLoad"), true), QStringLiteral("default"));
    }

    // In the expected trace, the defaults hook runs before the loaded flag is set and already sees
    // the global defaults. The load hook runs after the flag is set, reads the value stored
    // earlier, and finds no exceptions key; that key is present once Load returns, so Load writes
    // it after the load hook.
    void loadRunsItsStepsInOrder()
    {
        recordingHooks();
        Load();
        QVERIFY(HasInitialized());
        QCOMPARE(steps, QStringList({QStringLiteral("setup defaults: loaded=0 global defaults=1"),
                                     QStringLiteral("load: loaded=1 reads=stored exceptions key=0")}));
        QCOMPARE(stored(QStringLiteral("NSApplicationShowExceptions")), PlistValue::fromBool(true));
        // Load started from fresh defaults: the earlier one is gone.
        QVERIFY(!defaultsDictionary()->HasKey(QStringLiteral("StoredBeforeLoad")));
        QVERIFY(defaultsDictionary()->HasKey(QStringLiteral("ShowFontPreviews")));
        QCOMPARE(GetPrefsBoolValue(QStringLiteral("CheckUpdatesAtStartup")), true);
        QCOMPARE(GetPrefsDateValue(QStringLiteral("SomeDate"), std::nullopt)->TotalSeconds(), 5.0);
    }

    // A second Load runs no hook and keeps defaults added since the first one, such as ProxyPort.
    void aSecondLoadDoesNothing()
    {
        steps.clear();
        SetPrefsDefaultValue(QStringLiteral("ProxyPort"), 8080);
        Load();
        QVERIFY(steps.isEmpty());
        QCOMPARE(GetPrefsNumberValue(QStringLiteral("ProxyPort")), 8080.0);
    }

    // The save hook already sees the application version stored under LastVersion, so Save writes
    // it before calling the hook. With an empty version, Save leaves that key null.
    void saveStoresTheVersionBeforeTheLocalSet()
    {
        steps.clear();
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
        Save();
        QCOMPARE(steps, QStringList{QStringLiteral("save: last version=1.2.3")});
        QCoreApplication::setApplicationVersion(QString());
        Save();
        QVERIFY(stored(QStringLiteral("LastVersion")).isNull());
        QVERIFY(HasInitialized());
    }

    // With no reader installed, CacheDebugMode follows the stored ShowDebugMenu preference, which
    // is read again on each call.
    void theDebuggingSwitchIsTakenFromThePreferences()
    {
        Startup::CacheDebugMode();
        QVERIFY(!GlobalMethods::DebuggingEnabledTVX());
        SetPrefsValue(QStringLiteral("ShowDebugMenu"), true);
        Startup::CacheDebugMode();
        QVERIFY(GlobalMethods::DebuggingEnabledTVX());
    }
};

QTEST_GUILESS_MAIN(TestPreferenceStartup)
#include "tst_preferencestartup.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CorePreferences.h"
#include "platform/prefs/PlistStore.h"
#include "ui/dialogs/ccDebugSettings.h"
#include "ui/text/CheckboxTVX.h"
#include "ui/text/TextFieldUndo.h"

#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

namespace {

// Reads the whole own-domain preferences file so a test can compare snapshots from before and
// after an action. A file that cannot be opened reads as an empty array, so a file that was never
// created compares equal to one that still is not.
QByteArray storedFile()
{
    QFile file(PlistStore::ownDomainFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads one key through a fresh PlistStore, so it sees what reached the store rather than what a
// widget shows. An absent key gives an invalid QVariant, a boolean gives a bool, and anything else
// gives its string form, so QCOMPARE against QVariant(bool) or QVariant(QString) matches in type
// as well as value.
QVariant stored(const QString &key)
{
    const PlistValue value = PlistStore().value(key);
    if (value.isNull())
        return QVariant();
    if (value.kind() == PlistValue::Kind::Boolean)
        return value.toBool();
    return value.toString();
}

} // namespace

class TestDebugSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Loads the real preferences once for the whole run. Every test reads and writes that same
    // store, so values left by one test are seen by the next; the proxy test clears ProxyAddress
    // at its end.
    void initTestCase() { CorePreferences::Load(); }

    // Construction alone must leave the proxy address disabled. Loading must leave the preferences
    // file byte for byte as it was, so defaults are shown but never written back. Afterwards the
    // panel must show the defaults: live search and the unsupported warning on, the other boxes
    // off, proxy fields disabled, an empty address, port "80", and the assigning_values guard
    // cleared.
    void loadingShowsTheDefaultsAndStoresNothing()
    {
        const QByteArray before = storedFile();
        ccDebugSettings pane;
        QVERIFY(!pane.txtProxyAddress()->isEnabled());
        pane.LoadSettings();
        QCOMPARE(storedFile(), before);
        QVERIFY(pane.chkEnableLiveSearch()->Value());
        QVERIFY(pane.chkShowUnsupportedWarning()->Value());
        QVERIFY(!pane.chkResolveFileLocationsExtensively()->Value());
        QVERIFY(!pane.chkShowDebugMenu()->Value());
        QVERIFY(!pane.chkWebNoticesCheckDisabled()->Value());
        QVERIFY(!pane.chkEnableProxy()->Value());
        QVERIFY(!pane.txtProxyAddress()->isEnabled());
        QVERIFY(!pane.txtProxyPort()->isEnabled());
        QCOMPARE(pane.txtProxyAddress()->text(), QString());
        QCOMPARE(pane.txtProxyPort()->text(), QStringLiteral("80"));
        QVERIFY(!pane.assigning_values);
    }

    // Checks the built layout: four tabs with "Web" last, fixed label indices for the port label
    // and the debugging-mode help, and a port field capped at six characters.
    void theLayoutCarriesTheTexts()
    {
        ccDebugSettings pane;
        QCOMPARE(pane.tabAdvanced()->count(), 4);
        QCOMPARE(pane.tabAdvanced()->tabText(3), QStringLiteral("Web"));
        QCOMPARE(pane.chkWebNoticesCheckDisabled()->text(), QStringLiteral("Disable checking for web notices"));
        QCOMPARE(pane.lblBigInfo(3)->text(), QStringLiteral("Port:"));
        QCOMPARE(pane.lblSmallInfo(13)->text(), ccDebugSettings::kGUI_DebuggingModeHelp());
        QCOMPARE(pane.txtProxyPort()->maxLength(), 6);
    }

    // Each row pairs a checkbox object name, looked up with findChild, with the preference key
    // that box writes. The proxy box writes "ProxyEnabled", a key that does not mirror the box
    // name.
    void everyChangeIsStoredAtOnce_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("key");
        QTest::newRow("live search") << "chkEnableLiveSearch" << "EnableLiveSearch";
        QTest::newRow("resolve") << "chkResolveFileLocationsExtensively" << "ResolveFileLocationsExtensively";
        QTest::newRow("unsupported") << "chkShowUnsupportedWarning" << "ShowUnsupportedWarning";
        QTest::newRow("debugging") << "chkShowDebugMenu" << "ShowDebugMenu";
        QTest::newRow("web notices") << "chkWebNoticesCheckDisabled" << "WebNoticesCheckDisabled";
        QTest::newRow("proxy") << "chkEnableProxy" << "ProxyEnabled";
    }

    // Each click must reach the store at once, with no separate save step. The second click
    // restores the starting value, so the row leaves the store as it found it.
    void everyChangeIsStoredAtOnce()
    {
        QFETCH(QString, box);
        QFETCH(QString, key);
        ccDebugSettings pane;
        pane.LoadSettings();
        auto *checkbox = pane.findChild<CheckboxTVX *>(box);
        QVERIFY(checkbox);
        const bool was = checkbox->Value();
        // click() goes through the widget's own signal path, as a user's click would, rather than
        // setting the value directly.
        checkbox->click();
        QCOMPARE(stored(key), QVariant(!was));
        checkbox->click();
        QCOMPARE(stored(key), QVariant(was));
    }

    void theProxyFieldsFollowTheBoxAndStoreTheirText()
    {
        ccDebugSettings pane;
        pane.LoadSettings();
        // Ticking the proxy box must enable both fields; the typing below would not reach disabled
        // fields.
        pane.chkEnableProxy()->click();
        QVERIFY(pane.txtProxyAddress()->isEnabled());
        QVERIFY(pane.txtProxyPort()->isEnabled());
        QTest::keyClicks(pane.txtProxyAddress(), QStringLiteral("proxy.lan"));
        QCOMPARE(stored(QStringLiteral("ProxyAddress")), QVariant(QStringLiteral("proxy.lan")));
        pane.txtProxyPort()->selectAll();
        // The port field drops non-digits and stops at six characters: from "8080x1234" the x is
        // rejected, "8080" plus "12" fills the six places, and "34" is dropped, leaving "808012".
        QTest::keyClicks(pane.txtProxyPort(), QStringLiteral("8080x1234"));
        QCOMPARE(pane.txtProxyPort()->text(), QStringLiteral("808012"));
        // setText stores too, not only typed keys. The value is kept as the string "8080" but
        // reads back as the number 8080.0 through GetPrefsNumberValue.
        pane.txtProxyPort()->setText(QStringLiteral("8080"));
        QCOMPARE(stored(QStringLiteral("ProxyPort")), QVariant(QStringLiteral("8080")));
        QCOMPARE(CorePreferences::GetPrefsNumberValue(QStringLiteral("ProxyPort")), 8080.0);

        // An empty port removes the key, which then reads as 80.
        pane.txtProxyPort()->setText(QString());
        QVERIFY(!stored(QStringLiteral("ProxyPort")).isValid());
        // A fresh panel reloads from the store: the missing port shows "80", and the address stays
        // enabled because ProxyEnabled is still stored as true.
        ccDebugSettings reloaded;
        reloaded.LoadSettings();
        QCOMPARE(reloaded.txtProxyPort()->text(), QStringLiteral("80"));
        QVERIFY(reloaded.txtProxyAddress()->isEnabled());
        QCOMPARE(reloaded.txtProxyAddress()->text(), QStringLiteral("proxy.lan"));

        // Unticking only disables the fields.
        reloaded.chkEnableProxy()->click();
        // Unticking disables the fields but keeps the stored address, so ticking again brings it
        // back.
        QVERIFY(!reloaded.txtProxyAddress()->isEnabled());
        QCOMPARE(stored(QStringLiteral("ProxyAddress")), QVariant(QStringLiteral("proxy.lan")));
        // Clears the address so later tests and runs start without it.
        CorePreferences::SetPrefsValue(QStringLiteral("ProxyAddress"), QString());
    }

    // LoadSettings must give the guard back the value it had before the call rather than forcing
    // it to false. While the guard is set, a click must leave the preferences file unchanged.
    void theGuardKeepsItsEarlierValue()
    {
        ccDebugSettings pane;
        pane.assigning_values = true;
        pane.LoadSettings();
        QVERIFY(pane.assigning_values);
        const QByteArray before = storedFile();
        pane.chkShowDebugMenu()->click();
        QCOMPARE(storedFile(), before);
    }
};

QTEST_MAIN(TestDebugSettings)
#include "tst_debugsettings.moc"

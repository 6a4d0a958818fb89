// SPDX-License-Identifier: GPL-3.0-or-later
// The Software Update pane: what it shows after each kind of last check,
// its busy and idle displays, the progress reaching a pane wherever it is
// nested, its check box and Check Now.
#include "core/CorePreferences.h"
#include "core/ExtensionDate.h"
#include "core/FWDate.h"
#include "preferences/CoreWhiteLabelPreferences.h"
#include "preferences/ccSoftwareUpdate.h"
#include "ui/layout/Label.h"
#include "ui/text/CheckboxTVX.h"
#include "ui/windows/ContainerTVX.h"
#include "ui/windows/WindowTVX.h"
#include "update/core/UpdateCheckFrontEnd.h"
#include "update/core/update_helper.h"

#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

namespace {

// True when the key holds any value, so a value that was never written can be told apart from a
// stored false.
bool stored(const char *key)
{
    return CorePreferences::AppGetKeyTVX(QString(), QString::fromLatin1(key)).isValid();
}

} // namespace

class TestSoftwareUpdatePane : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Preferences are loaded once, before any test.
    void initTestCase() { CorePreferences::Load(); }
    void init();
    void loadSettings_data();
    void loadSettings();
    void busyAndIdle();
    void progressReachesNestedPanes();
    void checkBoxAndCheckNow();

private:
    // A fixed time. The expected small status is built from it with the same formatter the pane
    // uses.
    const FWDate m_lastCheck = FWDate::fromTotalSeconds(3'850'000'000.0);
};

// Each test starts with none of the pane's three keys stored.
void TestSoftwareUpdatePane::init()
{
    for (const char *key : {"SoftwareUpdateLastMsg", "SoftwareUpdateLastCheck", "CheckUpdatesAtStartup"})
        CorePreferences::AppRemoveKeyTVX(QString(), QString::fromLatin1(key));
}

void TestSoftwareUpdatePane::loadSettings_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("succeeded");
    QTest::addColumn<QString>("bigStatus");
    QTest::addColumn<bool>("cut"); // longer than the line: it ends in "…", whole as the tip
    // Nothing stored: "Not checked." and, in the small status, "Never".
    QTest::newRow("never checked") << QString() << false << "Not checked." << false;
    // An error is shown as it was stored, even without a last success time.
    QTest::newRow("an error before any success")
        << "Error: NameResolutionError (Code 103)" << false << "Error: NameResolutionError (Code 103)" << false;
    QTest::newRow("a success") << "No new software updates were available." << true
                               << "No new software updates were available." << false;
    const QString untrusted =
        QStringLiteral("Error: The server's certificate is not signed by an authority this computer trusts.");
    // This message is longer than the label, so it is cut.
    QTest::newRow("an error with its reason") << untrusted << false << untrusted << true;
}

void TestSoftwareUpdatePane::loadSettings()
{
    QFETCH(QString, message);
    QFETCH(bool, succeeded);
    QFETCH(QString, bigStatus);
    QFETCH(bool, cut);
    // A row stores only what it has, so a missing message or time is tested as missing.
    if (!message.isEmpty())
        CorePreferences::SetPrefsValue(QStringLiteral("SoftwareUpdateLastMsg"), message);
    if (succeeded)
        CorePreferences::SetPrefsValue(QStringLiteral("SoftwareUpdateLastCheck"), m_lastCheck);
    // Stores false so the check box must come up unchecked.
    CorePreferences::SetPrefsValue(QStringLiteral("CheckUpdatesAtStartup"), false);
    const QString smallStatus =
        QStringLiteral("Last Checked: ")
        + (succeeded ? ExtensionDate::NiceDateTVX(m_lastCheck, true, true) : QStringLiteral("Never"));

    ccSoftwareUpdate pane;
    pane.show();
    // The pane has a fixed height.
    QCOMPARE(pane.height(), 215);
    pane.LoadSettings();
    // Loading twice must give the same display as loading once.
    pane.LoadSettings();
    QCOMPARE(pane.lblDescription()->Text(), QStringLiteral("Software Update checks for new and updated versions of "
                                                           "Quillmarsh by requesting information from our website."));
    QCOMPARE(pane.lblSoftwareUpdateBigStatus()->Text(), bigStatus);
    const QLabel *shown = pane.lblSoftwareUpdateBigStatus();
    // Text() returns the full message, while the QLabel itself shows the cut form that ends in an
    // ellipsis.
    QCOMPARE(shown->text().endsWith(QChar(0x2026)), cut);
    QCOMPARE(shown->text() == bigStatus, !cut);
    QCOMPARE(shown->toolTip(), cut ? bigStatus : QString());
    // Whatever is shown fits the label's width.
    QVERIFY(shown->fontMetrics().horizontalAdvance(shown->text()) <= shown->width());
    QCOMPARE(pane.lblSoftwareUpdateSmallStatus()->Text(), smallStatus);
    QCOMPARE(pane.lblBigInfo(1)->Text(), QStringLiteral("Last check:"));
    QVERIFY(!pane.chkSUCheckAtStartup()->Value());
    // The idle display is the same after a check has ended.
    pane.UpdateFromStatus(0, 0, false, QString());
    QCOMPARE(pane.lblSoftwareUpdateBigStatus()->Text(), bigStatus);
    QCOMPARE(pane.lblSoftwareUpdateSmallStatus()->Text(), smallStatus);
}

void TestSoftwareUpdatePane::busyAndIdle()
{
    ccSoftwareUpdate pane;
    pane.show();
    QCOMPARE(pane.btnUpdateCheck()->x(), 185);
    // Busy: the bar takes the small status's place, Check Now is disabled, and the message becomes
    // the big status.
    pane.UpdateFromStatus(0, 0, true, QStringLiteral("Checking..."));
    QVERIFY(pane.progUpdates()->isVisible());
    QVERIFY(!pane.lblSoftwareUpdateSmallStatus()->isVisible());
    QVERIFY(!pane.btnUpdateCheck()->isEnabled());
    QCOMPARE(pane.lblSoftwareUpdateBigStatus()->Text(), QStringLiteral("Checking..."));
    // No length known: a bar without a fraction.
    QCOMPARE(pane.progUpdates()->maximum(), 0);
    pane.UpdateFromStatus(40, 100, true, QStringLiteral("Checking..."));
    QCOMPARE(pane.progUpdates()->maximum(), 100);
    QCOMPARE(pane.progUpdates()->value(), 40);

    CorePreferences::SetPrefsValue(QStringLiteral("SoftwareUpdateLastMsg"),
                                   QStringLiteral("An update to version 3.2 is available."));
    // When idle, the big status comes from the stored last message and the passed text is ignored.
    // The bar keeps its range of 100 and goes back to 0 instead of 77.
    pane.UpdateFromStatus(77, 0, false, QStringLiteral("ignored"));
    QVERIFY(!pane.progUpdates()->isVisible());
    QVERIFY(pane.lblSoftwareUpdateSmallStatus()->isVisible());
    QVERIFY(pane.btnUpdateCheck()->isEnabled());
    QCOMPARE(pane.lblSoftwareUpdateBigStatus()->Text(), QStringLiteral("An update to version 3.2 is available."));
    QCOMPARE(pane.progUpdates()->maximum(), 100);
    QCOMPARE(pane.progUpdates()->value(), 0);

    // Check Now stays in the middle.
    pane.resize(601, pane.height());
    // 110 is the button's width, so 601 wide gives x = 491 / 2 = 245.
    QCOMPARE(pane.btnUpdateCheck()->x(), (601 - 110) / 2);
}

void TestSoftwareUpdatePane::progressReachesNestedPanes()
{
    // Without a window holding a pane, nothing happens.
    CoreWhiteLabel::SoftwareUpdateProgress(1, 100, true, QStringLiteral("Checking..."));
    WindowTVX window;
    auto *outer = new ContainerTVX(window.contentArea());
    auto *inner = new ContainerTVX(outer);
    // The pane sits two containers deep in the window's content area, which is still reached.
    auto *pane = new ccSoftwareUpdate(inner);
    window.show();
    CoreWhiteLabel::SoftwareUpdateProgress(25, 100, true, QStringLiteral("Checking..."));
    QCOMPARE(pane->progUpdates()->value(), 25);
    QCOMPARE(pane->lblSoftwareUpdateBigStatus()->Text(), QStringLiteral("Checking..."));
    CoreWhiteLabel::SoftwareUpdateProgress(0, 100, false, QString());
    // The end of a check with nothing stored shows "Not checked." again.
    QCOMPARE(pane->lblSoftwareUpdateBigStatus()->Text(), QStringLiteral("Not checked."));
}

void TestSoftwareUpdatePane::checkBoxAndCheckNow()
{
    ccSoftwareUpdate pane;
    pane.show();
    pane.LoadSettings();
    // With nothing stored, the box starts checked.
    QVERIFY(pane.chkSUCheckAtStartup()->Value());
    // Filling the box stored nothing; a click stores at once.
    QVERIFY(!stored("CheckUpdatesAtStartup"));
    // The click unchecks the box, and false is stored at once.
    pane.chkSUCheckAtStartup()->click();
    QVERIFY(stored("CheckUpdatesAtStartup"));
    QVERIFY(!CorePreferences::GetPrefsBoolValue(QStringLiteral("CheckUpdatesAtStartup")));

    // Check Now is a check the user asked for: a refusal is told, by the
    // update host's message box.
    RecordingUpdateHost host;
    UpdateCheckFrontEnd::setNetworkConnectedForTesting(false);
    pane.btnUpdateCheck()->click();
    // Reset before the comparison, so a failed QCOMPARE cannot leave the network forced off.
    UpdateCheckFrontEnd::setNetworkConnectedForTesting(std::nullopt);
    QCOMPARE(host.alerts, QStringList{QStringLiteral("Cannot check for updates without an internet connection.\n\n"
                                                     "Please connect to the internet and try again.")});
}

QTEST_MAIN(TestSoftwareUpdatePane)
#include "tst_softwareupdatepane.moc"
